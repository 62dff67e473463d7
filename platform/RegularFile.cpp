#include "platform/RegularFile.h"

#include "platform/FileReplace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vorna::platform
{
namespace
{
juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode))  return "a folder";
    if (S_ISFIFO (mode)) return "a FIFO";
    if (S_ISSOCK (mode)) return "a socket";
    if (S_ISCHR (mode))  return "a character device";
    if (S_ISBLK (mode))  return "a block device";
    return "not a regular file";
}

juce::String errorText (const char* what, int error)
{
    return juce::String (what) + ": " + juce::String (std::strerror (error));
}

RegularFileRead refused (juce::String reason)
{
    RegularFileRead r;
    r.status = RegularFileRead::Status::unreadable;
    r.reason = std::move (reason);
    return r;
}

// The file's type and size, checked before opening and again on the open descriptor.
std::optional<juce::String> refusal (const struct stat& st, size_t maxBytes)
{
    if (! S_ISREG (st.st_mode))
        return kindOf (st.st_mode);
    if (st.st_size < 0 || (unsigned long long) st.st_size > (unsigned long long) maxBytes)
        return "larger than " + juce::String ((juce::int64) maxBytes) + " bytes";
    return std::nullopt;
}

// Nothing at the path is a missing file, but a link there that leads nowhere is not: the
// file it named is gone or out of reach, and a write must not put a new one in its place.
RegularFileRead nothingAt (const std::string& path)
{
    struct stat st {};
    if (::lstat (path.c_str(), &st) == 0 && S_ISLNK (st.st_mode))
        return refused ("a link that leads nowhere");
    return {};
}
} // namespace

RegularFileRead readRegularFile (const juce::File& file, size_t maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return {};
    const auto native = path.toStdString();

    struct stat st {};
    if (::stat (native.c_str(), &st) != 0)
    {
        const int error = errno;
        if (error == ENOENT)
            return nothingAt (native);
        return refused (errorText ("stat failed", error));
    }
    if (auto why = refusal (st, maxBytes))
        return refused (*why);

    // Non-blocking, so a FIFO swapped in after the check cannot hold the caller.
    const int fd = ::open (native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        const int error = errno;
        if (error == ENOENT)
            return nothingAt (native);
        return refused (errorText ("open failed", error));
    }

    RegularFileRead result;
    result.status = RegularFileRead::Status::ok;
    if (::fstat (fd, &st) != 0)
        result = refused (errorText ("fstat failed", errno));
    else if (auto why = refusal (st, maxBytes))
        result = refused (*why);
    else
    {
        result.bytes.reserve ((size_t) st.st_size);
        char buffer[16384];
        for (;;)
        {
            const auto n = ::read (fd, buffer, sizeof (buffer));
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                result = refused (errorText ("read failed", errno));
                break;
            }
            if (n == 0)
                break;
            // The file may have grown since fstat: the cap holds for what is read.
            if (result.bytes.size() + (size_t) n > maxBytes)
            {
                result = refused ("larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
                break;
            }
            result.bytes.append (buffer, (size_t) n);
        }
    }
    ::close (fd);
    return result;
}

bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat st {};
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &st) == 0 && S_ISREG (st.st_mode);
}

bool copyRegularFile (const juce::File& source, const juce::File& target, size_t maxBytes)
{
    const auto read = readRegularFile (source, maxBytes);
    if (read.status != RegularFileRead::Status::ok || target == juce::File())
        return false;
    return replaceFileContents (target, read.bytes.data(), read.bytes.size());
}

bool writeWhole (int fd, const void* data, size_t numBytes)
{
    const auto* p = static_cast<const char*> (data);
    while (numBytes > 0)
    {
        const auto n = ::write (fd, p, numBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        numBytes -= (size_t) n;
    }
    return true;
}
} // namespace vorna::platform
