// The rule for group write on the way to the web view's helper, over a stand-in account list.
#include "coffee/web/PrivateGroup.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" int vorna_groupWriteIsUsersOwn (unsigned int gid);

using namespace vorna;

namespace
{
/** One entry of a stand-in account list, or an error the list gives at that point. */
struct FakeAccount
{
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
    size_t commentSize = 0;   // the entry's size in the caller's buffer
    int error = 0;            // non-zero: the list fails here with this error
};

/** An account list for the rule to read, as getpwent_r gives it: an entry that does not fit the
    caller's buffer is refused with ERANGE and comes again at the next call. */
struct FakeAccountList
{
    std::vector<FakeAccount> accounts;
    size_t at = 0;
    std::atomic<int> readings { 0 }, readingsOnMessageThread { 0 }, overlaps { 0 }, reading { 0 };
    std::string comment;
    std::mutex lock;   // guards `accounts` while a test swaps them
};

FakeAccountList fakeList;

const AccountListSource fakeAccountSource {
    []
    {
        if (fakeList.reading.fetch_add (1) != 0)
            ++fakeList.overlaps;
        fakeList.at = 0;
        ++fakeList.readings;
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++fakeList.readingsOnMessageThread;
    },
    [] (struct passwd* entry, char* buffer, size_t size, struct passwd** found) -> int
    {
        *found = nullptr;
        std::this_thread::yield();   // readings that overlap get every chance to show it
        const std::lock_guard<std::mutex> hold (fakeList.lock);
        if (fakeList.at >= fakeList.accounts.size())
            return ENOENT;
        const auto& account = fakeList.accounts[fakeList.at];
        if (account.error != 0)
            return account.error;
        if (account.name.size() + 1 + account.commentSize + 1 > size)
            return ERANGE;
        std::memcpy (buffer, account.name.c_str(), account.name.size() + 1);
        fakeList.comment.assign (account.commentSize, 'x');
        std::memcpy (buffer + account.name.size() + 1, fakeList.comment.c_str(), account.commentSize + 1);
        *entry = {};
        entry->pw_name = buffer;
        entry->pw_gecos = buffer + account.name.size() + 1;
        entry->pw_uid = account.uid;
        entry->pw_gid = account.gid;
        *found = entry;
        ++fakeList.at;
        return 0;
    },
    [] { fakeList.reading.fetch_sub (1); }
};

/** The stand-in list for the life of the object, with `accounts` in it. */
struct ScopedFakeAccounts
{
    explicit ScopedFakeAccounts (std::vector<FakeAccount> accounts)
    {
        set (std::move (accounts));
        fakeList.readings = fakeList.readingsOnMessageThread = fakeList.overlaps = 0;
        setAccountListSourceForTests (&fakeAccountSource);
    }
    ~ScopedFakeAccounts() { setAccountListSourceForTests (nullptr); }

    static void set (std::vector<FakeAccount> accounts)
    {
        const std::lock_guard<std::mutex> hold (fakeList.lock);
        fakeList.accounts = std::move (accounts);
    }
};

/** This user's primary group, when it lists no one (so only the account list can show another
    member); nothing otherwise. */
std::optional<gid_t> unlistedPrimaryGroup()
{
    const auto* me = ::getpwuid (::geteuid());
    if (me == nullptr)
        return std::nullopt;
    const auto gid = me->pw_gid;
    const auto* group = ::getgrgid (gid);
    if (group == nullptr || (group->gr_mem != nullptr && group->gr_mem[0] != nullptr))
        return std::nullopt;
    return gid;
}

juce::String groupNameOf (gid_t gid)
{
    const auto* group = ::getgrgid (gid);
    return group != nullptr ? juce::String (group->gr_name) : juce::String();
}

juce::String thisUserName()
{
    const auto* me = ::getpwuid (::geteuid());
    return me != nullptr ? juce::String (me->pw_name) : juce::String();
}
} // namespace

TEST (PrivateGroup, TheUsersPrimaryGroupPassesOnlyWhenTheWholeListShowsNoOtherMember)
{
    const auto gid = unlistedPrimaryGroup();
    if (! gid.has_value())
        GTEST_SKIP() << "this user's primary group lists members, or cannot be looked up";
    const auto me = ::geteuid();
    const auto other = me + 1000;
    const auto otherGid = *gid + 1000;
    const auto group = "group " + groupNameOf (*gid);
    const auto notWhole = group + ", whose other members cannot be known: the account list cannot be read whole "
                                  "(your account is not in the list the system gives out)";

    struct Row
    {
        const char* name;
        std::vector<FakeAccount> accounts;
        juce::String reason;   // empty: passes
    };
    const Row rows[] = {
        { "only the user", { { "me", me, *gid } }, {} },
        { "another name of the user's", { { "me", me, *gid }, { "alias", me, *gid } }, {} },
        { "others in other groups", { { "zed", other, otherGid }, { "me", me, *gid } }, {} },
        // A directory that answers lookups of the user but gives out nothing, or not them, when
        // the list is walked: the walk proves nothing.
        { "an empty list", {}, notWhole },
        { "others but not the user", { { "zed", other, otherGid }, { "amy", other + 1, otherGid + 1 } }, notWhole },
        { "another account's primary group too", { { "me", me, *gid }, { "zed", other, *gid } }, group + ", which also holds zed" },
        { "an oversized entry before the one that shares it",
          { { "me", me, *gid }, { "long", other + 1, otherGid, 5000 }, { "zed", other, *gid } },
          group + ", which also holds zed" },
        { "an entry of megabytes before it",
          { { "long", other + 1, otherGid, 3u << 20 }, { "zed", other, *gid } },
          group + ", which also holds zed" },
        { "a list that fails part way", { { "me", me, *gid }, { "", 0, 0, 0, EIO } },
          group + ", whose other members cannot be known: the account list cannot be read (" + juce::String (std::strerror (EIO)) + ")" },
        { "a list that fails at once", { { "", 0, 0, 0, EAGAIN } },
          group + ", whose other members cannot be known: the account list cannot be read (" + juce::String (std::strerror (EAGAIN)) + ")" },
    };
    for (const auto& row : rows)
    {
        ScopedFakeAccounts accounts (row.accounts);
        EXPECT_EQ (whyGroupIsShared (*gid), row.reason) << row.name;
        EXPECT_EQ (vorna_groupWriteIsUsersOwn ((unsigned int) *gid), row.reason.isEmpty() ? 1 : 0) << row.name;
    }
}

TEST (PrivateGroup, AGroupThatIsNotTheUsersOwnIsRefusedEvenWhenItHoldsNobody)
{
    // A group that lists no one and is not this user's primary group (like those of setgid
    // programs): nobody else is in it, and it is not the user's either.
    const auto* me = ::getpwuid (::geteuid());
    ASSERT_NE (me, nullptr);
    std::optional<gid_t> foreign;
    ::setgrent();
    while (const auto* group = ::getgrent())
        if (group->gr_gid != me->pw_gid && (group->gr_mem == nullptr || group->gr_mem[0] == nullptr))
        {
            foreign = group->gr_gid;
            break;
        }
    ::endgrent();
    if (! foreign.has_value())
        GTEST_SKIP() << "no group here lists no one";
    ScopedFakeAccounts accounts ({ { "me", ::geteuid(), me->pw_gid } });
    EXPECT_EQ (whyGroupIsShared (*foreign), "group " + groupNameOf (*foreign) + ", which is not " + thisUserName() + "'s own group");
}

TEST (PrivateGroup, OneReadingAnswersEveryGroupForAFewSecondsThenTheListIsReadAgain)
{
    const auto gid = unlistedPrimaryGroup();
    if (! gid.has_value())
        GTEST_SKIP() << "this user's primary group lists members, or cannot be looked up";
    test::ManualClock clock;
    ScopedFakeAccounts accounts ({ { "me", ::geteuid(), *gid } });
    EXPECT_TRUE (whyGroupIsShared (*gid).isEmpty());
    EXPECT_TRUE (whyGroupIsShared (*gid).isEmpty());
    EXPECT_EQ (vorna_groupWriteIsUsersOwn ((unsigned int) *gid), 1);
    EXPECT_EQ (fakeList.readings.load(), 1);

    // Another account joins: the next opening, some seconds on, sees it.
    ScopedFakeAccounts::set ({ { "me", ::geteuid(), *gid }, { "zed", ::geteuid() + 1, *gid } });
    clock.advance (2000.0);
    EXPECT_TRUE (whyGroupIsShared (*gid).isEmpty());
    EXPECT_EQ (fakeList.readings.load(), 1);
    clock.advance (30000.0);
    EXPECT_EQ (whyGroupIsShared (*gid), "group " + groupNameOf (*gid) + ", which also holds zed");
    EXPECT_EQ (fakeList.readings.load(), 2);
}

TEST (PrivateGroup, ReadingsFromTheFolderCheckAndTheWebViewsOwnNeverOverlap)
{
    // The web view's check (the C entry) and the folder check run on different threads; the list
    // has one position in the process, so two readings at once would skip each other's entries.
    const auto gid = unlistedPrimaryGroup();
    if (! gid.has_value())
        GTEST_SKIP() << "this user's primary group lists members, or cannot be looked up";
    std::vector<FakeAccount> list;
    for (int i = 0; i < 40; ++i)
        list.push_back ({ "u" + std::to_string (i), ::geteuid() + 1 + (uid_t) i, *gid + 1 + (gid_t) i });
    list.push_back ({ "zed", ::geteuid() + 100, *gid });
    ScopedFakeAccounts accounts (list);

    std::atomic<int> wrong { 0 };
    std::thread webView ([&]
    {
        for (int i = 0; i < 200; ++i)
        {
            forgetAccountListForTests();
            if (vorna_groupWriteIsUsersOwn ((unsigned int) *gid) != 0)
                ++wrong;
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        forgetAccountListForTests();
        if (! whyGroupIsShared (*gid).endsWith ("which also holds zed"))
            ++wrong;
    }
    webView.join();
    EXPECT_EQ (fakeList.overlaps.load(), 0);
    EXPECT_EQ (wrong.load(), 0);
}
