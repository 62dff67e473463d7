#include "platform/FileReplace.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorna
{
namespace
{
std::string nativePathOf (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

bool isSameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file at the end of a link (or chain of links); empty for a dangling link or a loop.
juce::File resolvedLink (const std::string& path)
{
    const std::unique_ptr<char, decltype (&std::free)> resolved (::realpath (path.c_str(), nullptr), &std::free);
    return resolved != nullptr ? juce::File (juce::String::fromUTF8 (resolved.get())) : juce::File();
}

bool isLink (const std::string& path)
{
    struct stat st {};
    return ::lstat (path.c_str(), &st) == 0 && S_ISLNK (st.st_mode);
}

// Where a write of target lands and the permissions of the file it replaces (0 when none).
struct Destination
{
    juce::File file;
    mode_t mode = 0;
};

// A link is written through to the regular file it leads to; a link that leads nowhere (or
// to a folder, a device, a FIFO) is refused, so nothing is ever created at its far end.
std::optional<Destination> destinationOf (const juce::File& target)
{
    const auto path = nativePathOf (target);
    struct stat st {};
    if (::lstat (path.c_str(), &st) != 0)
        return Destination { target, 0 };
    if (! S_ISLNK (st.st_mode))
        return Destination { target, S_ISREG (st.st_mode) ? st.st_mode : 0 };

    const auto resolved = resolvedLink (path);
    if (resolved == juce::File() || ::stat (nativePathOf (resolved).c_str(), &st) != 0 || ! S_ISREG (st.st_mode))
        return std::nullopt;
    return Destination { resolved, st.st_mode };
}

// An exclusively created temporary file beside destination, under the flock it keeps until
// it is closed.
struct LockedTemporary
{
    juce::File file;
    int fd = -1;
};

enum class FreshLock
{
    held,
    unsupported,
    busy
};

// A sweep may hold a fresh temporary file's lock for a moment while it looks at the file (it
// leaves a young empty one alone), so a busy lock is tried again for a little while.
FreshLock lockFresh (int fd)
{
    for (int tries = 0; tries < 50; ++tries)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            return FreshLock::held;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return FreshLock::unsupported;
        ::usleep (200);
    }
    return FreshLock::busy;
}

std::optional<LockedTemporary> createLockedTemporary (const juce::File& destination)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        // The name juce::TemporaryFile gives, so that the sweep finds leftovers of either.
        const auto file = destination.getSiblingFile ("." + destination.getFileNameWithoutExtension() + "_temp"
                                                      + juce::String::toHexString (juce::Random::getSystemRandom().nextInt())
                                                      + destination.getFileExtension());
        const auto path = nativePathOf (file);
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
        {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return std::nullopt;
        }

        const auto lock = lockFresh (fd);
        // A file system without flock: written unguarded, as before there was a sweep.
        if (lock == FreshLock::unsupported)
            return LockedTemporary { file, fd };

        struct stat opened {}, named {};
        const bool stillNamed = ::fstat (fd, &opened) == 0 && ::lstat (path.c_str(), &named) == 0 && isSameFile (opened, named);
        if (lock == FreshLock::held && stillNamed)
            return LockedTemporary { file, fd };
        if (stillNamed)
            ::unlink (path.c_str());
        ::close (fd);
    }
    return std::nullopt;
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

// A writer's temporary file stays empty until the writer holds its lock: an empty one a moment
// old may belong to a writer about to lock it, so it is taken only once it is older.
bool mayBeStarting (const struct stat& st)
{
    constexpr time_t startingSeconds = 60;
    return st.st_size == 0 && st.st_mtime > std::time (nullptr) - startingSeconds;
}

bool removeIfStale (const juce::File& file)
{
    const auto path = nativePathOf (file);
    struct stat named {};
    if (::lstat (path.c_str(), &named) != 0 || ! S_ISREG (named.st_mode))
        return false;
    const int fd = ::open (path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;

    // A writer holds its temporary file's flock until the rename; one that cannot be taken
    // belongs to a writer still running. Removed only while it is still the file locked here.
    bool removed = false;
    struct stat opened {};
    if (::fstat (fd, &opened) == 0 && isSameFile (opened, named) && ::flock (fd, LOCK_EX | LOCK_NB) == 0
        && ::fstat (fd, &opened) == 0 && ! mayBeStarting (opened)
        && ::lstat (path.c_str(), &named) == 0 && isSameFile (opened, named))
        removed = ::unlink (path.c_str()) == 0;
    ::close (fd);
    return removed;
}

int removeStaleBeside (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    juce::StringArray names;
    if (DIR* dir = ::opendir (nativePathOf (folder).c_str()))
    {
        while (const auto* entry = ::readdir (dir))
        {
            const auto name = juce::String::fromUTF8 (entry->d_name);
            if (isTemporaryFileNameFor (name, target))
                names.add (name);
        }
        ::closedir (dir);
    }

    int removed = 0;
    for (const auto& name : names)
        removed += removeIfStale (folder.getChildFile (name)) ? 1 : 0;
    return removed;
}
} // namespace

bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    // Replacing a folder cannot succeed.
    if (target == juce::File() || target.isDirectory())
        return false;

    const auto destination = destinationOf (target);
    if (! destination.has_value())
        return false;
    auto temp = createLockedTemporary (destination->file);
    if (! temp.has_value())
        return false;

    const auto tempPath = nativePathOf (temp->file);
    // The length is checked before the old file is replaced, so a short write (a full disk) is
    // never mistaken for the whole file. The replaced file's owner keeps at least reading it.
    struct stat written {};
    bool ok = (numBytes == 0 || writeWhole (temp->fd, data, numBytes))
              && ::fstat (temp->fd, &written) == 0 && written.st_size == (off_t) numBytes
              && (destination->mode == 0 || ::fchmod (temp->fd, (destination->mode & 07777) | S_IRUSR) == 0)
              && ::rename (tempPath.c_str(), nativePathOf (destination->file).c_str()) == 0;
    if (! ok)
        ::unlink (tempPath.c_str());
    ::close (temp->fd);
    return ok;
}

int removeStaleTemporaryFiles (const juce::File& target)
{
    if (target == juce::File())
        return 0;
    int removed = removeStaleBeside (target);
    const auto path = nativePathOf (target);
    if (isLink (path))
        if (const auto resolved = resolvedLink (path); resolved != juce::File() && resolved != target)
            removed += removeStaleBeside (resolved);
    return removed;
}

bool isTemporaryFileNameFor (const juce::String& fileName, const juce::File& target)
{
    const auto prefix = "." + target.getFileNameWithoutExtension() + "_temp";
    const auto suffix = target.getFileExtension();
    if (fileName.length() <= prefix.length() + suffix.length() || ! fileName.startsWith (prefix) || ! fileName.endsWith (suffix))
        return false;
    // The random hexadecimal part, then the number juce::TemporaryFile appends when a name was taken.
    const auto middle = fileName.substring (prefix.length(), fileName.length() - suffix.length());
    return middle.containsOnly ("0123456789abcdef_") && middle[0] != '_';
}
} // namespace vorna
