#include "platform/FileReplace.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// Paths are handled as the kernel sees them: ".." after a link must not be folded away by hand.
std::string folderOf (const std::string& path)
{
    const auto slash = path.rfind ('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

// A sticky folder that others may write to (/tmp): what stands there may have been put there by
// anyone, under any name, but only its owner or the folder's may remove or rename it.
struct PlacedIn
{
    bool known = false; // false: the folder could not be looked at
    bool sharedSticky = false;
    uid_t folderOwner = 0;
};

PlacedIn placedIn (const std::string& path)
{
    struct stat folder {};
    if (::stat (folderOf (path).c_str(), &folder) != 0)
        return {};
    return { true, (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH), folder.st_uid };
}

// Whether what `owner` has in the folder of path can only have been placed there by the user
// or by someone the user trusts anyway: in a sticky folder that others may write to (/tmp),
// only what is the user's own or the folder owner's.
bool isOwnedByTrusted (const PlacedIn& folder, uid_t owner)
{
    return folder.known && (! folder.sharedSticky || owner == ::geteuid() || owner == folder.folderOwner);
}

// The rule of the kernel's fs.protected_symlinks: in a sticky folder that others may write
// to, a link is followed only when it is the follower's own or the folder owner's, so another
// user cannot plant one that redirects our write.
bool mayFollowLink (const std::string& linkPath, const struct stat& link)
{
    return isOwnedByTrusted (placedIn (linkPath), link.st_uid);
}

// The rule of the kernel's fs.protected_regular, for a file opened to add to it: another user
// cannot leave a file that everyone may write under a name we are about to write there. Nor a
// second name of one of the user's own files (a hard link, possible where the kernel's
// fs.protected_hardlinks is off), whose owner check would pass: there a file must have one name.
bool mayAppendTo (const std::string& path, const struct stat& file)
{
    const auto folder = placedIn (path);
    return isOwnedByTrusted (folder, file.st_uid) && (! folder.sharedSticky || file.st_nlink == 1);
}

// Where a write of target lands and the permissions and group of the file it replaces (mode 0
// when none).
struct Destination
{
    std::string path;
    mode_t mode = 0;
    gid_t group = 0;
};

std::string childOf (const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Where a path leads, walked name by name as the kernel walks it, but with the rule above
// applied to every link met, on the way and at the end.
struct Walked
{
    std::string path;             // with no link left in it
    bool exists = false;          // false: the last name is missing from an existing folder
    bool endsThroughLink = false; // the last name was a link, followed to this
    struct stat st {};
};

// Each link's text is walked in its place: a relative one from the folder the link stands in,
// an absolute one from "/", 40 links in all at most (the kernel's limit). ".." leaves the folder
// reached so far, which holds no link, so it is never folded away before a link is expanded.
// A link refused by the rule, a loop, a missing folder or anything but a folder on the way
// gives nothing.
std::optional<Walked> walkPath (const std::string& path)
{
    constexpr int maxLinks = 40;
    std::vector<std::string> pending; // the names still to walk, the next one last
    auto push = [&pending] (const std::string& text)
    {
        std::vector<std::string> names;
        for (size_t from = 0;;)
        {
            const auto slash = text.find ('/', from);
            names.push_back (text.substr (from, slash == std::string::npos ? std::string::npos : slash - from));
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        pending.insert (pending.end(), names.rbegin(), names.rend());
    };

    std::string folder = "/";
    if (path.empty() || path[0] != '/')
    {
        char cwd[4096];
        if (::getcwd (cwd, sizeof (cwd)) == nullptr)
            return std::nullopt;
        folder = cwd;
    }
    push (path);

    Walked walked;
    for (int links = 0; ! pending.empty();)
    {
        const auto name = pending.back();
        pending.pop_back();
        const bool last = pending.empty();
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
        {
            folder = folderOf (folder);
            continue;
        }

        const auto at = childOf (folder, name);
        struct stat st {};
        if (::lstat (at.c_str(), &st) != 0)
        {
            if (! last || errno != ENOENT)
                return std::nullopt;
            walked.path = at;
            return walked;
        }
        if (S_ISLNK (st.st_mode))
        {
            if (links++ == maxLinks || ! mayFollowLink (at, st))
                return std::nullopt;
            char text[4096];
            const auto n = ::readlink (at.c_str(), text, sizeof (text));
            if (n <= 0 || (size_t) n >= sizeof (text))
                return std::nullopt;
            walked.endsThroughLink = walked.endsThroughLink || last;
            if (text[0] == '/')
                folder = "/";
            push (std::string (text, (size_t) n));
            continue;
        }
        if (last)
        {
            walked.path = at;
            walked.exists = true;
            walked.st = st;
            return walked;
        }
        if (! S_ISDIR (st.st_mode))
            return std::nullopt;
        folder = at;
    }

    // The last name was ".", ".." or empty: the walk ends on a folder.
    walked.path = folder;
    walked.exists = ::stat (folder.c_str(), &walked.st) == 0;
    return walked.exists ? std::optional<Walked> (walked) : std::nullopt;
}

// A link is written through to the regular file it leads to; a link that leads nowhere (or
// to a folder, a device, a FIFO), one in a loop and one that may not be followed are refused,
// so nothing is ever created at its far end. A link on the way that may not be followed fails
// the write too.
std::optional<Destination> destinationOf (const std::string& target)
{
    const auto walked = walkPath (target);
    if (! walked.has_value())
        return std::nullopt;
    if (! walked->exists)
        return walked->endsThroughLink ? std::nullopt : std::optional<Destination> (Destination { walked->path, 0, 0 });
    if (walked->endsThroughLink && ! S_ISREG (walked->st.st_mode))
        return std::nullopt;
    return Destination { walked->path, S_ISREG (walked->st.st_mode) ? walked->st.st_mode : 0, walked->st.st_gid };
}

std::atomic<platform::FileSync> fileSync { nullptr };

int syncToDisk (int fd, bool folder)
{
    if (const auto sync = fileSync.load())
        return sync (fd, folder);
    return folder ? ::fsync (fd) : ::fdatasync (fd);
}

// After the rename, so that the new name survives a crash too. A folder that cannot be opened
// for reading, or whose file system cannot sync folders (EINVAL), is left as it is.
bool syncFolder (const std::string& folder)
{
    const int fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool ok = syncToDisk (fd, true) == 0 || errno == EINVAL;
    ::close (fd);
    return ok;
}

// Some file systems (NFS) report a failed write only when a descriptor is closed. Closing a
// duplicate shows that error while the original keeps the temporary file's flock.
bool closeDuplicate (int fd)
{
    const int copy = ::fcntl (fd, F_DUPFD_CLOEXEC, 0);
    return copy >= 0 && ::close (copy) == 0;
}

// An exclusively created temporary file beside destination, under the flock it keeps until
// it is closed.
struct LockedTemporary
{
    std::string path;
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

// The name juce::TemporaryFile gives, so that the sweep finds leftovers of either.
juce::String temporaryNameFor (const juce::File& destination)
{
    return "." + destination.getFileNameWithoutExtension() + "_temp"
           + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()) + destination.getFileExtension();
}

std::optional<LockedTemporary> createLockedTemporary (const std::string& destination, mode_t mode)
{
    // Only the name is taken from the juce::File: the folder stays as the links gave it.
    const juce::File destinationName (juce::String::fromUTF8 (destination.c_str()));
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto path = folderOf (destination) + "/" + temporaryNameFor (destinationName).toStdString();
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0)
        {
            if (errno == EEXIST || errno == EINTR)
                continue;
            return std::nullopt;
        }

        const auto lock = lockFresh (fd);
        // A file system without flock: written unguarded, as before there was a sweep.
        if (lock == FreshLock::unsupported)
            return LockedTemporary { path, fd };

        struct stat opened {}, named {};
        const bool stillNamed = ::fstat (fd, &opened) == 0 && ::lstat (path.c_str(), &named) == 0 && isSameFile (opened, named);
        if (lock == FreshLock::held && stillNamed)
            return LockedTemporary { path, fd };
        if (stillNamed)
            ::unlink (path.c_str());
        ::close (fd);
    }
    return std::nullopt;
}

// The permissions a file that replaces another takes before its first byte: the old file's,
// with the owner's read, and its group first, so the group they open it to is always the old
// one. Where the group cannot be given (the user is not in it), the group gets no access (nor
// its set-group-ID bit).
bool takeOldPermissions (int fd, const Destination& old)
{
    auto mode = (old.mode & 07777) | S_IRUSR;
    struct stat created {};
    if (::fstat (fd, &created) != 0)
        return false;
    if (created.st_gid != old.group && ::fchown (fd, (uid_t) -1, old.group) != 0)
        mode &= ~(mode_t) (S_ISGID | S_IRWXG);
    return ::fchmod (fd, mode) == 0;
}

// A writer's temporary file stays empty until the writer holds its lock: an empty one a moment
// old may belong to a writer about to lock it, so it is taken only once it is older.
bool mayBeStarting (const struct stat& st)
{
    constexpr time_t startingSeconds = 60;
    return st.st_size == 0 && st.st_mtime > std::time (nullptr) - startingSeconds;
}

bool removeIfStale (const std::string& path)
{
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
} // namespace

bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    return replaceFileContents (target, data, numBytes, juce::File());
}

bool replaceFileContents (const juce::File& target, const void* data, size_t numBytes, const juce::File& standsFor)
{
    // Replacing a folder cannot succeed.
    if (target == juce::File() || target.isDirectory())
        return false;

    auto destination = destinationOf (nativePathOf (target));
    if (! destination.has_value())
        return false;
    if (destination->mode == 0 && standsFor != juce::File())
    {
        if (const auto model = destinationOf (nativePathOf (standsFor)); model.has_value() && model->mode != 0)
        {
            destination->mode = model->mode;
            destination->group = model->group;
        }
    }
    // A file that replaces another is created private and takes the old file's group and
    // permissions before its first byte (the owner keeps at least reading it), so no other user
    // can open the new text where the old one was kept from them. A new file is created as any other.
    auto temp = createLockedTemporary (destination->path, destination->mode == 0 ? 0644 : 0600);
    if (! temp.has_value())
        return false;

    // The length is checked before the old file is replaced, so a short write (a full disk) is
    // never mistaken for the whole file, and the bytes reach the disk before the name does: a
    // crash after the rename must not find an empty or zero-filled file there.
    struct stat written {};
    bool ok = (destination->mode == 0 || takeOldPermissions (temp->fd, *destination))
              && (numBytes == 0 || platform::writeWhole (temp->fd, data, numBytes))
              && ::fstat (temp->fd, &written) == 0 && written.st_size == (off_t) numBytes
              && syncToDisk (temp->fd, false) == 0 && closeDuplicate (temp->fd)
              && ::rename (temp->path.c_str(), destination->path.c_str()) == 0;
    if (! ok)
        ::unlink (temp->path.c_str());
    ::close (temp->fd);
    return ok && syncFolder (folderOf (destination->path));
}

juce::File keepFileAside (const juce::File& target, const juce::String& suffix)
{
    if (target == juce::File())
        return {};
    const auto walked = walkPath (nativePathOf (target));
    if (! walked.has_value() || ! walked->exists || ! S_ISREG (walked->st.st_mode))
        return {};

    for (int attempt = 1; attempt <= 100; ++attempt)
    {
        const auto kept = walked->path + (suffix + (attempt == 1 ? juce::String() : "-" + juce::String (attempt))).toStdString();
        bool taken = false;
        if (::link (walked->path.c_str(), kept.c_str()) == 0)
            taken = true;
        else if (errno == EEXIST)
            continue;
        else if (! walked->endsThroughLink)
        {
            // No second names here (a FAT stick, some network shares): the file moves instead.
            struct stat st {};
            if (::lstat (kept.c_str(), &st) == 0)
                continue;
            taken = errno == ENOENT && ::rename (walked->path.c_str(), kept.c_str()) == 0;
        }
        if (! taken)
            return {};
        syncFolder (folderOf (kept));
        return juce::File (juce::String::fromUTF8 (kept.c_str()));
    }
    return {};
}

bool appendFileContents (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File())
        return false;
    const auto destination = destinationOf (nativePathOf (target));
    if (! destination.has_value())
        return false;
    // No link is followed at the end here either: one planted since the look above fails the open.
    // The file's owner is looked at on the descriptor, so no file swapped in since can take the bytes.
    const int fd = ::open (destination->path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat (fd, &st) == 0 && S_ISREG (st.st_mode) && mayAppendTo (destination->path, st)
              && (numBytes == 0 || platform::writeWhole (fd, data, numBytes));
    ok = ::close (fd) == 0 && ok;
    return ok;
}

int removeStaleTemporaryFiles (const juce::Array<juce::File>& targets)
{
    // The folders to look in, each with the targets whose temporary files may lie there, by the
    // path the walk gives (no links in it), so a folder reached through two names is read once
    // and none is reached through a link that may not be followed.
    std::map<std::string, juce::Array<juce::File>> byFolder;
    for (const auto& target : targets)
    {
        if (target == juce::File())
            continue;
        const auto path = nativePathOf (target);
        const auto folder = walkPath (folderOf (path));
        if (folder.has_value() && folder->exists && S_ISDIR (folder->st.st_mode))
            byFolder[folder->path].add (target);
        if (const auto destination = destinationOf (path); destination.has_value())
            byFolder[folderOf (destination->path)].addIfNotAlreadyThere (juce::File (juce::String::fromUTF8 (destination->path.c_str())));
    }

    int removed = 0;
    for (const auto& [folder, inFolder] : byFolder)
    {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir (folder.c_str()))
        {
            while (const auto* entry = ::readdir (dir))
            {
                const auto name = juce::String::fromUTF8 (entry->d_name);
                if (std::any_of (inFolder.begin(), inFolder.end(), [&] (const juce::File& t) { return isTemporaryFileNameFor (name, t); }))
                    names.emplace_back (entry->d_name);
            }
            ::closedir (dir);
        }
        for (const auto& name : names)
            removed += removeIfStale (folder + "/" + name) ? 1 : 0;
    }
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

void platform::setFileSync (FileSync sync) noexcept
{
    fileSync.store (sync);
}
} // namespace vorna
