// The file writer: which links it follows, which files in shared folders it adds to, the
// permissions and group of a replacing file, and that a save reaches the disk before it replaces the old file.
#include "platform/FileReplace.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/userfaultfd.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vorna;

namespace filereplace
{
std::string pathOf (const juce::File& f)
{
    return f.getFullPathName().toStdString();
}

std::string bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

bool isLinkTo (const juce::File& link, const juce::File& to)
{
    char text[4096];
    const auto n = ::readlink (pathOf (link).c_str(), text, sizeof (text));
    return n > 0 && std::string (text, (size_t) n) == pathOf (to);
}

juce::StringArray hiddenNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        if (f.getFileName().startsWithChar ('.'))
            names.add (f.getFileName());
    return names;
}

// Users that own nothing else here, for links and folders "of another user".
constexpr uid_t otherUser = 40001;
constexpr uid_t folderOwner = 40002;
// A group the test process is not otherwise in, for a file shared with one group.
constexpr gid_t otherGroup = 40003;

// A folder with the given mode and owner, as a shared one like /tmp is set up.
juce::File makeFolder (const juce::String& name, mode_t mode, uid_t owner)
{
    const auto folder = test::makeTempFolder (name);
    EXPECT_EQ (::chmod (pathOf (folder).c_str(), mode), 0);
    EXPECT_EQ (::chown (pathOf (folder).c_str(), owner, (gid_t) -1), 0);
    return folder;
}

// A link at `at` with the text `to` that belongs to `owner`.
void plantLink (const juce::File& at, const std::string& to, uid_t owner)
{
    ASSERT_EQ (::symlink (to.c_str(), pathOf (at).c_str()), 0);
    ASSERT_EQ (::lchown (pathOf (at).c_str(), owner, (gid_t) -1), 0);
}

void plantLink (const juce::File& at, const juce::File& to, uid_t owner)
{
    plantLink (at, pathOf (to), owner);
}

// The path with every link resolved, as /proc shows the file behind a descriptor.
std::string physicalPathOf (const juce::File& f)
{
    char resolved[PATH_MAX];
    return ::realpath (pathOf (f).c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
}

// The path of the file or folder behind a descriptor.
std::string pathBehind (int fd)
{
    char text[4096];
    const auto n = ::readlink (("/proc/self/fd/" + std::to_string (fd)).c_str(), text, sizeof (text));
    return n > 0 ? std::string (text, (size_t) n) : std::string();
}

void writeFile (const juce::File& f, const std::string& bytes, mode_t mode, uid_t owner)
{
    ASSERT_TRUE (f.replaceWithText (bytes, false, false, nullptr));
    ASSERT_EQ (::chmod (pathOf (f).c_str(), mode), 0);
    ASSERT_EQ (::chown (pathOf (f).c_str(), owner, (gid_t) -1), 0);
}
} // namespace filereplace

using namespace filereplace;

TEST (FileWriterLinks, ALinkIsFollowedOnlyWhereItsOwnerCouldHavePlacedIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of other users are made with lchown, which needs root";

    struct Row
    {
        const char* what;
        mode_t folderMode;
        uid_t folderOwnedBy;
        uid_t linkOwnedBy;
        bool viaOwnLink; // reached through a link of our own in a private folder first
        bool followed;
    };
    const uid_t self = ::geteuid();
    const Row rows[] = {
        { "another user's link in a sticky shared folder", 01777, self, otherUser, false, false },
        { "the same, reached through a link of our own", 01777, self, otherUser, true, false },
        { "another user's link in a sticky shared folder of a third user", 01777, folderOwner, otherUser, false, false },
        { "our own link in a sticky shared folder", 01777, folderOwner, self, false, true },
        { "the folder owner's link in its sticky shared folder", 01777, folderOwner, folderOwner, false, true },
        { "another user's link in a shared folder without the sticky bit", 0777, self, otherUser, false, true },
        { "another user's link in a sticky folder that only its group may write to", 01770, self, otherUser, false, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The file a planted link aims at: one the writer may write (a shell's start-up file).
        const auto victimFolder = test::makeTempFolder ("victim");
        const auto victim = victimFolder.getChildFile ("bashrc");
        ASSERT_TRUE (victim.replaceWithText ("victim"));
        const auto shared = makeFolder ("shared", row.folderMode, row.folderOwnedBy);
        const auto planted = shared.getChildFile ("log.txt");
        plantLink (planted, victim, row.linkOwnedBy);

        auto target = planted;
        if (row.viaOwnLink)
        {
            target = test::makeTempFolder ("private").getChildFile ("log.txt");
            plantLink (target, planted, self);
        }

        const std::string saved = "saved";
        EXPECT_EQ (replaceFileContents (target, saved.data(), saved.size()), row.followed);
        EXPECT_EQ (bytesOf (victim), row.followed ? "saved" : "victim");
        const std::string line = "+line";
        EXPECT_EQ (appendFileContents (target, line.data(), line.size()), row.followed);
        EXPECT_EQ (bytesOf (victim), row.followed ? "saved+line" : "victim");

        EXPECT_TRUE (isLinkTo (planted, victim)) << "the link itself stays";
        for (const auto& f : { shared, victimFolder, target.getParentDirectory() })
            EXPECT_TRUE (hiddenNamesIn (f).isEmpty()) << hiddenNamesIn (f).joinIntoString (" ");
    }
}

TEST (FileWriterLinks, AFileWithoutLinksIsWrittenInASharedFolderAsAnywhere)
{
    // A missing file is created and an existing one of ours replaced or appended to, in the
    // sticky shared folder too: only links are held to the rule.
    const auto shared = makeFolder ("shared", 01777, ::geteuid());
    const auto log = shared.getChildFile ("log.txt");
    const std::string first = "start\n", more = "line\n";
    EXPECT_TRUE (appendFileContents (log, more.data(), more.size()));
    EXPECT_TRUE (replaceFileContents (log, first.data(), first.size()));
    EXPECT_TRUE (appendFileContents (log, more.data(), more.size()));
    EXPECT_EQ (bytesOf (log), "start\nline\n");

    // Anything but a regular file at the name takes no appended bytes.
    const auto fifo = shared.getChildFile ("fifo");
    ASSERT_EQ (::mkfifo (pathOf (fifo).c_str(), 0666), 0);
    EXPECT_FALSE (appendFileContents (fifo, more.data(), more.size()));
    EXPECT_FALSE (appendFileContents (shared, more.data(), more.size()));
}

namespace filereplace
{
// What the writer's syncs saw: the target's bytes at the moment of each sync, and what the
// descriptor synced was: its path and, for a file, its bytes and permissions.
struct SyncSeen
{
    bool folder;
    std::string targetHeld;
    std::string synced;
    std::string syncedHeld;
    mode_t syncedMode = 0;
};

struct SyncScript
{
    int failFileWith = 0;   // errno of a failing file sync, 0 for none
    int failFolderWith = 0; // the same for the folder
    juce::File target;
    std::vector<SyncSeen> seen;
};

SyncScript* script = nullptr;

int scriptedSync (int fd, bool folder)
{
    SyncSeen seen { folder, bytesOf (script->target), pathBehind (fd), {}, 0 };
    struct stat st {};
    if (! folder && ::fstat (fd, &st) == 0)
    {
        seen.syncedHeld = bytesOf (juce::File ("/proc/self/fd/" + juce::String (fd)));
        seen.syncedMode = st.st_mode & 07777;
    }
    script->seen.push_back (seen);
    if (const int error = folder ? script->failFolderWith : script->failFileWith; error != 0)
    {
        errno = error;
        return -1;
    }
    return 0;
}

struct ScopedSync
{
    explicit ScopedSync (SyncScript& s)
    {
        script = &s;
        platform::setFileSync (&scriptedSync);
    }
    ~ScopedSync()
    {
        platform::setFileSync (nullptr);
        script = nullptr;
    }
};
} // namespace filereplace

TEST (FileWriterSync, TheBytesReachTheDiskBeforeTheyReplaceTheOldFile)
{
    struct Row
    {
        const char* what;
        int failFile, failFolder;
        bool reported;
        const char* left; // what the target holds afterwards
    };
    const Row rows[] = {
        { "both syncs succeed", 0, 0, true, "new" },
        { "the file's sync fails (an I/O error)", EIO, 0, false, "old" },
        { "the file's sync fails (the quota is full)", EDQUOT, 0, false, "old" },
        { "the folder's sync fails after the rename", 0, EIO, false, "new" },
        { "the folder's file system cannot sync folders", 0, EINVAL, true, "new" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto folder = test::makeTempFolder ("sync");
        const auto target = folder.getChildFile ("pulen_stars.txt");
        ASSERT_TRUE (target.replaceWithText ("old"));

        SyncScript s { row.failFile, row.failFolder, target, {} };
        {
            const ScopedSync scoped (s);
            const std::string bytes = "new";
            EXPECT_EQ (replaceFileContents (target, bytes.data(), bytes.size()), row.reported);
        }
        EXPECT_EQ (bytesOf (target), row.left);
        EXPECT_TRUE (hiddenNamesIn (folder).isEmpty()) << "temporary files left: " << hiddenNamesIn (folder).joinIntoString (" ");

        // The file is synced while the old one still stands; the folder only once the new one does.
        // The file synced is the temporary file beside the target, holding the new bytes, and
        // the folder synced is the target's.
        ASSERT_FALSE (s.seen.empty());
        EXPECT_FALSE (s.seen.front().folder);
        EXPECT_EQ (s.seen.front().targetHeld, "old");
        const juce::File synced (s.seen.front().synced);
        EXPECT_EQ (pathOf (synced.getParentDirectory()), physicalPathOf (folder));
        EXPECT_TRUE (isTemporaryFileNameFor (synced.getFileName(), target)) << s.seen.front().synced;
        EXPECT_EQ (s.seen.front().syncedHeld, "new");
        if (row.failFile == 0)
        {
            ASSERT_EQ (s.seen.size(), 2u);
            EXPECT_TRUE (s.seen.back().folder);
            EXPECT_EQ (s.seen.back().targetHeld, "new");
            EXPECT_EQ (s.seen.back().synced, physicalPathOf (folder));
        }
        else
        {
            EXPECT_EQ (s.seen.size(), 1u) << "nothing is renamed after a failed sync";
        }
    }
}

namespace filereplace
{
// Every file opened in a folder, held at its opening until its permissions are seen: for a
// file being created, the permissions it was created with, before any byte is in it.
class OpenWatch
{
public:
    explicit OpenWatch (const juce::File& folder)
    {
        fd = ::fanotify_init (FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE | O_CLOEXEC);
        if (fd < 0)
            error = errno;
        if (fd >= 0 && ::fanotify_mark (fd, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, pathOf (folder).c_str()) != 0)
        {
            error = errno;
            ::close (fd);
            fd = -1;
        }
        if (fd >= 0)
            listener = std::thread ([this] { listen(); });
    }

    ~OpenWatch()
    {
        stop = true;
        if (listener.joinable())
            listener.join();
        if (fd >= 0)
            ::close (fd);
    }

    bool isWatching() const { return fd >= 0; }
    int error = 0; // errno of what failed, when it is not watching

    struct Opened
    {
        std::string path;
        mode_t mode;
    };

    std::vector<Opened> opened()
    {
        const std::scoped_lock lock (mutex);
        return seen;
    }

private:
    void listen()
    {
        alignas (fanotify_event_metadata) char buffer[4096];
        while (! stop)
        {
            pollfd p { fd, POLLIN, 0 };
            if (::poll (&p, 1, 10) <= 0)
                continue;
            auto n = ::read (fd, buffer, sizeof (buffer));
            auto* event = reinterpret_cast<fanotify_event_metadata*> (buffer);
            for (; FAN_EVENT_OK (event, n); event = FAN_EVENT_NEXT (event, n))
            {
                if (event->fd < 0)
                    continue;
                struct stat st {};
                if (::fstat (event->fd, &st) == 0)
                {
                    const std::scoped_lock lock (mutex);
                    seen.push_back ({ pathBehind (event->fd), (mode_t) (st.st_mode & 07777) });
                }
                const fanotify_response allow { event->fd, FAN_ALLOW };
                ::write (fd, &allow, sizeof (allow));
                ::close (event->fd);
            }
        }
    }

    int fd = -1;
    std::atomic<bool> stop { false };
    std::mutex mutex;
    std::vector<Opened> seen;
    std::thread listener;
};

struct ScopedUmask
{
    explicit ScopedUmask (mode_t mask) : old (::umask (mask)) {}
    ~ScopedUmask() { ::umask (old); }
    mode_t old;
};

// Bytes to write whose first read stops the reader until `look` has run: a page registered with
// userfaultfd, so a write() of them waits inside the kernel's copy of its first byte, before any
// byte has reached the file. Where userfaultfd is refused the bytes are plain and `look` never runs.
class FirstByteWatch
{
public:
    FirstByteWatch (const std::string& bytesIn, std::function<void()> lookIn) : bytes (bytesIn), look (std::move (lookIn))
    {
        pageSize = (size_t) ::sysconf (_SC_PAGESIZE);
        uffd = (int) ::syscall (SYS_userfaultfd, O_CLOEXEC | O_NONBLOCK);
        uffdio_api api { UFFD_API, 0, 0 };
        if (uffd >= 0 && ::ioctl (uffd, UFFDIO_API, &api) != 0)
            closeWatch();
        page = ::mmap (nullptr, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (uffd >= 0)
        {
            uffdio_register reg { { (unsigned long long) page, pageSize }, UFFDIO_REGISTER_MODE_MISSING, 0 };
            if (::ioctl (uffd, UFFDIO_REGISTER, &reg) != 0)
                closeWatch();
        }
        if (uffd >= 0)
            handler = std::thread ([this] { handle(); });
        else
            std::memcpy (page, bytes.data(), bytes.size());
    }

    ~FirstByteWatch()
    {
        stop = true;
        if (handler.joinable())
            handler.join();
        closeWatch();
        ::munmap (page, pageSize);
    }

    bool isWatching() const { return uffd >= 0; }
    const void* data() const { return page; }
    bool looked() const { return lookedAtFirstByte; }

private:
    void handle()
    {
        while (! stop)
        {
            pollfd p { uffd, POLLIN, 0 };
            if (::poll (&p, 1, 10) <= 0)
                continue;
            uffd_msg msg {};
            if (::read (uffd, &msg, sizeof (msg)) != (ssize_t) sizeof (msg) || msg.event != UFFD_EVENT_PAGEFAULT)
                continue;
            look();
            lookedAtFirstByte = true;
            std::vector<char> source (pageSize, 0);
            std::memcpy (source.data(), bytes.data(), bytes.size());
            uffdio_copy copy { (unsigned long long) page, (unsigned long long) source.data(), pageSize, 0, 0 };
            ::ioctl (uffd, UFFDIO_COPY, &copy);
        }
    }

    void closeWatch()
    {
        if (uffd >= 0)
            ::close (uffd);
        uffd = -1;
    }

    std::string bytes;
    std::function<void()> look;
    size_t pageSize = 0;
    void* page = nullptr;
    int uffd = -1;
    std::atomic<bool> stop { false };
    std::atomic<bool> lookedAtFirstByte { false };
    std::thread handler;
};

// The permissions and group of the temporary file beside target, when there is one.
struct Temporary
{
    bool found = false;
    mode_t mode = 0;
    gid_t group = 0;
};

Temporary temporaryBeside (const juce::File& target)
{
    for (const auto& name : hiddenNamesIn (target.getParentDirectory()))
    {
        struct stat st {};
        if (isTemporaryFileNameFor (name, target) && ::lstat (pathOf (target.getSiblingFile (name)).c_str(), &st) == 0)
            return { true, (mode_t) (st.st_mode & 07777), st.st_gid };
    }
    return {};
}
} // namespace filereplace

TEST (FileWriterModes, TheNewTextIsNeverInAFileThatMoreUsersMayOpenThanTheOldOne)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files are watched as they are opened with fanotify, which needs root";

    struct Row
    {
        const char* what;
        mode_t old; // the replaced file's permissions, 0 for a new file
        mode_t umask;
        mode_t created; // the temporary file's, when it is created
        mode_t synced;  // the same at its first byte, when its bytes are synced, and the new file's
        bool ofOtherGroup; // the replaced file belongs to a group other than the process's
    };
    const Row rows[] = {
        { "a file only its owner may read", 0600, 022, 0600, 0600, false },
        { "the same under a umask that lets everyone read", 0600, 0, 0600, 0600, false },
        { "a file its group may read", 0640, 022, 0600, 0640, false },
        { "a file everyone may read", 0644, 022, 0600, 0644, false },
        { "a file its owner may only read", 0400, 022, 0600, 0400, false },
        { "a file its owner may not read", 0200, 022, 0600, 0600, false },
        { "a file that one other group may read", 0640, 022, 0600, 0640, true },
        { "a file only its owner may read, of another group", 0600, 022, 0600, 0600, true },
        { "a new file", 0, 022, 0644, 0644, false },
        { "a new file under a umask that lets only its owner read", 0, 077, 0600, 0600, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto folder = test::makeTempFolder ("modes");
        const auto target = folder.getChildFile ("settings.xml");
        const gid_t group = row.ofOtherGroup ? otherGroup : ::getegid();
        if (row.old != 0)
        {
            writeFile (target, "old", row.old, ::geteuid());
            ASSERT_EQ (::chown (pathOf (target).c_str(), (uid_t) -1, group), 0);
        }

        SyncScript s { 0, 0, target, {} };
        Temporary atFirstByte;
        {
            const ScopedUmask mask (row.umask);
            OpenWatch watch (folder);
            if (! watch.isWatching())
                GTEST_SKIP() << "fanotify cannot watch opened files here: " << std::strerror (watch.error);
            const FirstByteWatch bytes ("new", [&] { atFirstByte = temporaryBeside (target); });
            {
                const ScopedSync scoped (s);
                EXPECT_TRUE (replaceFileContents (target, bytes.data(), 3));
            }
            if (bytes.isWatching())
            {
                ASSERT_TRUE (bytes.looked());
                ASSERT_TRUE (atFirstByte.found);
                EXPECT_EQ (atFirstByte.mode, row.synced) << std::oct << atFirstByte.mode;
                EXPECT_EQ (atFirstByte.group, group);
            }

            std::vector<OpenWatch::Opened> temporaries;
            for (const auto& opened : watch.opened())
                if (isTemporaryFileNameFor (juce::File (opened.path).getFileName(), target))
                    temporaries.push_back (opened);
            // Its first opening is its creation; the sync's look at it above opens it again.
            ASSERT_FALSE (temporaries.empty());
            EXPECT_EQ (temporaries.front().mode, row.created) << std::oct << temporaries.front().mode;
            for (const auto& opened : temporaries)
                EXPECT_EQ (opened.path, temporaries.front().path) << "one temporary file";
        }

        ASSERT_FALSE (s.seen.empty());
        EXPECT_EQ (s.seen.front().syncedHeld, "new");
        EXPECT_EQ (s.seen.front().syncedMode, row.synced) << std::oct << s.seen.front().syncedMode;
        EXPECT_EQ (bytesOf (target), "new");
        struct stat st {};
        ASSERT_EQ (::stat (pathOf (target).c_str(), &st), 0);
        EXPECT_EQ (st.st_mode & 07777, row.synced) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ (st.st_gid, group);
    }
}

TEST (FileWriterModes, AFileOfAGroupTheUserCannotGiveLosesItsGroupsAccess)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the save runs as another user, which needs root";

    // The save runs in a child process as a user of its own; the old file, shared with one group,
    // keeps that group only where the user is in it and may give it to the new file.
    constexpr uid_t user = 4242;
    struct Row
    {
        const char* what;
        bool userInGroup;
        gid_t group; // the new file's
        mode_t mode;
    };
    const Row rows[] = {
        { "a group the user is in", true, otherGroup, 0640 },
        { "a group the user is not in", false, user, 0600 },
    };
    // The child reaches its folder below this case's HOME.
    ASSERT_EQ (::chmod (pathOf (test::testHome()).c_str(), 0711), 0);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto folder = makeFolder ("group", 0700, user);
        const auto target = folder.getChildFile ("settings.xml");
        writeFile (target, "old", 0640, user);
        ASSERT_EQ (::chown (pathOf (target).c_str(), (uid_t) -1, otherGroup), 0);

        const pid_t pid = ::fork();
        ASSERT_GE (pid, 0);
        if (pid == 0)
        {
            const gid_t groups[] = { otherGroup };
            if (::setgroups (row.userInGroup ? 1 : 0, groups) != 0 || ::setgid (user) != 0 || ::setuid (user) != 0)
                ::_exit (2);
            const std::string bytes = "new";
            ::_exit (replaceFileContents (target, bytes.data(), bytes.size()) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ (::waitpid (pid, &status, 0), pid);
        ASSERT_TRUE (WIFEXITED (status));
        EXPECT_EQ (WEXITSTATUS (status), 0) << "1: the save failed, 2: the child could not become the user";

        EXPECT_EQ (bytesOf (target), "new");
        struct stat st {};
        ASSERT_EQ (::stat (pathOf (target).c_str(), &st), 0);
        EXPECT_EQ (st.st_uid, user);
        EXPECT_EQ (st.st_gid, row.group);
        EXPECT_EQ (st.st_mode & 07777, row.mode) << std::oct << (st.st_mode & 07777);
        EXPECT_TRUE (hiddenNamesIn (folder).isEmpty()) << hiddenNamesIn (folder).joinIntoString (" ");
    }
}

TEST (FileWriterSharedFolders, AnAppendGoesOnlyIntoAFileOfTheUserOrOfTheFoldersOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of other users are made with chown, which needs root";

    // The kernel's fs.protected_regular rule: in a sticky folder others may write to, another
    // user may leave a file under the name a log is about to take, writable by everyone. Where
    // fs.protected_hardlinks is off, they may also link one of the user's own files there
    // (made here as root, whom that setting never stops).
    struct Row
    {
        const char* what;
        mode_t folderMode;
        uid_t folderOwnedBy;
        uid_t fileOwnedBy;
        bool viaOwnLink;    // reached through a link of our own in a private folder
        bool hasSecondLink; // the file also has a name in a private folder
        bool appended;
    };
    const uid_t self = ::geteuid();
    const Row rows[] = {
        { "another user's file in a sticky shared folder", 01777, self, otherUser, false, false, false },
        { "another user's file in a sticky shared folder of a third user", 01777, folderOwner, otherUser, false, false, false },
        { "the same, reached through a link of our own", 01777, folderOwner, otherUser, true, false, false },
        { "our own file in a sticky shared folder of another user", 01777, folderOwner, self, false, false, true },
        { "the folder owner's file in its sticky shared folder", 01777, folderOwner, folderOwner, false, false, true },
        { "a second name of our own file in a sticky shared folder of another user", 01777, folderOwner, self, false, true, false },
        { "the same, reached through a link of our own", 01777, folderOwner, self, true, true, false },
        { "a second name of the folder owner's file in its sticky shared folder", 01777, folderOwner, folderOwner, false, true, false },
        { "another user's file in a shared folder without the sticky bit", 0777, self, otherUser, false, false, true },
        { "a second name of our own file in a shared folder without the sticky bit", 0777, self, self, false, true, true },
        { "another user's file in a sticky folder that only its group may write to", 01770, self, otherUser, false, false, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto shared = makeFolder ("shared", row.folderMode, row.folderOwnedBy);
        const auto planted = shared.getChildFile ("log.txt");
        writeFile (planted, "theirs\n", 0666, row.fileOwnedBy);
        if (row.hasSecondLink)
        {
            const auto own = test::makeTempFolder ("own").getChildFile ("bashrc");
            ASSERT_EQ (::link (pathOf (planted).c_str(), pathOf (own).c_str()), 0);
        }
        auto target = planted;
        if (row.viaOwnLink)
        {
            target = test::makeTempFolder ("private").getChildFile ("log.txt");
            plantLink (target, planted, self);
        }

        const std::string line = "ours\n";
        EXPECT_EQ (appendFileContents (target, line.data(), line.size()), row.appended);
        EXPECT_EQ (bytesOf (planted), row.appended ? "theirs\nours\n" : "theirs\n");
        EXPECT_EQ (shared.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}

TEST (FileWriterLinks, AFolderLinkOnTheWayIsFollowedOnlyWhereItsOwnerCouldHavePlacedIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "links of other users are made with lchown, which needs root";

    // A folder link "logs" in a shared folder leads to a folder of the victim's; the target
    // names a file in it directly, in the text of a link of our own, or goes up again with
    // "..", which leaves the folder the link leads to (not the link's own folder).
    enum class Way
    {
        named,
        inOwnLink,
        upFromIt
    };
    struct Row
    {
        const char* what;
        mode_t folderMode;
        uid_t folderOwnedBy;
        uid_t linkOwnedBy;
        Way way;
        bool followed;
    };
    const uid_t self = ::geteuid();
    const Row rows[] = {
        { "another user's folder link in a sticky shared folder", 01777, self, otherUser, Way::named, false },
        { "the same in a sticky shared folder of a third user", 01777, folderOwner, otherUser, Way::named, false },
        { "the same, in the text of a link of our own", 01777, self, otherUser, Way::inOwnLink, false },
        { "the same, left again with '..' in a link of our own", 01777, self, otherUser, Way::upFromIt, false },
        { "our own folder link in a sticky shared folder", 01777, folderOwner, self, Way::named, true },
        { "the folder owner's folder link in its sticky shared folder", 01777, folderOwner, folderOwner, Way::named, true },
        { "our own folder link, left again with '..'", 01777, folderOwner, self, Way::upFromIt, true },
        { "another user's folder link in a shared folder without the sticky bit", 0777, self, otherUser, Way::named, true },
        { "another user's folder link in a shared folder without the sticky bit, in the text of a link of our own", 0777, self, otherUser, Way::inOwnLink, true },
        { "another user's folder link in a sticky folder that only its group may write to", 01770, self, otherUser, Way::upFromIt, true },
    };
    for (const auto& row : rows)
    {
        for (const bool victimFileExists : { true, false })
        {
            // A link of our own that leads to no file is dangling, and refused whatever its way.
            if (! victimFileExists && row.way != Way::named)
                continue;
            SCOPED_TRACE (juce::String (row.what) + (victimFileExists ? ", onto a file" : ", where no file is"));
            const auto victimRoot = test::makeTempFolder ("victim");
            const auto inner = victimRoot.getChildFile ("inner");
            ASSERT_TRUE (inner.createDirectory());
            const auto shared = makeFolder ("shared", row.folderMode, row.folderOwnedBy);
            plantLink (shared.getChildFile ("logs"), inner, row.linkOwnedBy);
            const auto ownFolder = test::makeTempFolder ("private");

            auto target = shared.getChildFile ("logs/log.txt");
            auto lands = inner.getChildFile ("log.txt");
            if (row.way == Way::inOwnLink)
            {
                target = ownFolder.getChildFile ("log.txt");
                plantLink (target, pathOf (shared.getChildFile ("logs/log.txt")), self);
            }
            else if (row.way == Way::upFromIt)
            {
                target = ownFolder.getChildFile ("log.txt");
                plantLink (target, "../" + shared.getFileName().toStdString() + "/logs/../log.txt", self);
                lands = victimRoot.getChildFile ("log.txt");
            }
            if (victimFileExists)
            {
                ASSERT_TRUE (lands.replaceWithText ("victim"));
            }
            const auto untouched = victimFileExists ? std::string ("victim") : std::string();

            const std::string saved = "saved", line = "+line";
            EXPECT_EQ (replaceFileContents (target, saved.data(), saved.size()), row.followed);
            EXPECT_EQ (bytesOf (lands), row.followed ? "saved" : untouched);
            EXPECT_EQ (appendFileContents (target, line.data(), line.size()), row.followed);
            EXPECT_EQ (bytesOf (lands), row.followed ? "saved+line" : untouched);
            EXPECT_EQ (lands.existsAsFile(), row.followed || victimFileExists);

            // Nothing else was made anywhere: no temporary file, nothing where ".." would have
            // led had it been folded away before the link.
            EXPECT_EQ (victimRoot.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), lands.getParentDirectory() == victimRoot && lands.exists() ? 2 : 1);
            EXPECT_EQ (inner.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), lands.getParentDirectory() == inner && lands.exists() ? 1 : 0);
            EXPECT_EQ (shared.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "nothing but the link";
            EXPECT_TRUE (hiddenNamesIn (ownFolder).isEmpty());
            EXPECT_TRUE (isLinkTo (shared.getChildFile ("logs"), inner));

            // The sweep of killed writers' leftovers does not reach through the refused link either.
            const auto leftover = lands.getSiblingFile (".log_temp1a2b3c.txt");
            ASSERT_TRUE (leftover.replaceWithText ("12"));
            EXPECT_EQ (removeStaleTemporaryFiles ({ target }), row.followed ? 1 : 0);
            EXPECT_EQ (leftover.existsAsFile(), ! row.followed);
        }
    }
}

TEST (FileWriterSweep, AFolderReachedThroughTwoNamesIsReadOnce)
{
    // "real" is reached by its own name, through a folder link, and as the folder a file
    // link leads to.
    const auto real = test::makeTempFolder ("real");
    const auto other = test::makeTempFolder ("other");
    ASSERT_EQ (::symlink (pathOf (real).c_str(), pathOf (other.getChildFile ("alias")).c_str()), 0);
    ASSERT_TRUE (real.getChildFile ("b.txt").replaceWithText ("b"));
    ASSERT_EQ (::symlink (pathOf (real.getChildFile ("b.txt")).c_str(), pathOf (other.getChildFile ("b.txt")).c_str()), 0);
    ASSERT_TRUE (real.getChildFile (".a_temp1a.txt").replaceWithText ("12"));
    ASSERT_TRUE (real.getChildFile (".b_temp2b.txt").replaceWithText ("12"));

    const int watch = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE (watch, 0);
    ASSERT_GE (::inotify_add_watch (watch, pathOf (real).c_str(), IN_OPEN), 0);

    EXPECT_EQ (removeStaleTemporaryFiles ({ real.getChildFile ("a.txt"), other.getChildFile ("alias/a.txt"), other.getChildFile ("b.txt") }), 2);

    // The folder's own openings (its reads) carry no name; its files' do.
    int folderReads = 0;
    alignas (inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read (watch, buffer, sizeof (buffer))) > 0;)
        for (ssize_t at = 0; at < n;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
            folderReads += (event->mask & IN_ISDIR) != 0 && event->len == 0 ? 1 : 0;
            at += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    ::close (watch);
    EXPECT_EQ (folderReads, 1);
    EXPECT_TRUE (hiddenNamesIn (real).isEmpty()) << hiddenNamesIn (real).joinIntoString (" ");
}
