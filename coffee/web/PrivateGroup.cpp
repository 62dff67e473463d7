#include "coffee/web/PrivateGroup.h"

#include "platform/Clock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace vorna
{
namespace
{
// Entries larger than this are taken for a broken list rather than read.
constexpr size_t largestEntry = 1u << 24;

// How long one reading of the account list answers: long enough for the checks of one page
// opening (the folder check, then the web view's own, around its helper's start), short
// enough that a change to the accounts counts at the next opening.
constexpr double readingLifetimeMs = 10000.0;

struct Account
{
    juce::String name;
    uid_t uid;
    gid_t gid;
};

/** An account looked up by `lookup` (getpwuid_r or getpwnam_r with its key bound), into a buffer
    grown as the entry needs. */
template <typename Lookup>
std::optional<Account> lookUpAccount (Lookup&& lookup)
{
    std::vector<char> buffer (4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    while ((error = lookup (&entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < largestEntry)
        buffer.resize (buffer.size() * 2);
    if (error != 0 || found == nullptr)
        return std::nullopt;
    return Account { juce::String::fromUTF8 (found->pw_name), found->pw_uid, found->pw_gid };
}

// The list is walked through the C library, every source of the passwd line. Reading /etc/passwd on
// a handle of our own (fgetpwent_r) would be safe from other code's walks, but it holds only the
// files source, and the usual line names more ("files systemd", "files sss systemd"): taking such a
// list for partial would refuse the private group on most desktops, and reading the file alone
// would miss the other sources' accounts. Other code of the process walking the list at the same
// moment can still move our position; a walk that lost the user's own entry is refused below.
const AccountListSource systemAccountList { [] { ::setpwent(); }, ::getpwent_r, [] { ::endpwent(); } };

/** What one reading of the whole account list found: for every primary group, the first
    account of another user that has it. */
struct AccountListReading
{
    std::unordered_map<gid_t, juce::String> otherAccountByPrimaryGroup;
    juce::String error;   // why the list could not be read to its end; empty when it was
    bool holdsReader = false;   // an entry of the reading user came by
    uid_t readFor = 0;
    double readAt = 0.0;
};

std::mutex readingLock;   // one reading at a time in the process, and what it found
std::optional<AccountListReading> lastReading;   // guarded by readingLock
std::atomic<const AccountListSource*> accountSource { &systemAccountList };

AccountListReading readAccountList (const AccountListSource& source, uid_t me)
{
    AccountListReading reading;
    reading.readFor = me;
    std::vector<char> buffer (4096);
    source.rewind();
    for (;;)
    {
        struct passwd entry {};
        struct passwd* found = nullptr;
        const int error = source.next (&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE && buffer.size() < largestEntry)
        {
            // The entry did not fit: the same entry comes again into a larger buffer.
            buffer.resize (buffer.size() * 2);
            continue;
        }
        if (error == ENOENT || (error == 0 && found == nullptr))
            break;   // the list's end
        if (error != 0)
        {
            reading.error = std::strerror (error);
            break;
        }
        if (found->pw_uid == me)
            reading.holdsReader = true;
        else
            reading.otherAccountByPrimaryGroup.emplace (found->pw_gid, juce::String::fromUTF8 (found->pw_name));
    }
    source.close();
    return reading;
}

/** The other account whose primary group `gid` is (empty for none), or why the list cannot be
    taken for the whole list. Reads the list unless a reading for this user is recent enough. */
std::pair<juce::String, juce::String> otherAccountWithPrimaryGroup (gid_t gid, uid_t me)
{
    const std::lock_guard<std::mutex> hold (readingLock);
    const auto now = platform::nowMilliseconds();
    if (! lastReading.has_value() || lastReading->readFor != me || now - lastReading->readAt > readingLifetimeMs
        || now < lastReading->readAt)
    {
        lastReading = readAccountList (*accountSource.load(), me);
        lastReading->readAt = now;
    }
    if (lastReading->error.isNotEmpty())
        return { {}, "the account list cannot be read (" + lastReading->error + ")" };
    const auto other = lastReading->otherAccountByPrimaryGroup.find (gid);
    if (other != lastReading->otherAccountByPrimaryGroup.end())
        return { other->second, {} };
    // A directory that answers lookups but gives nothing out when the list is walked (sssd or
    // winbind without enumeration, their default) ends the walk at once; its accounts, who often
    // share one primary group, would all go unseen. The user is found by lookup, so a list without
    // them is not the whole list.
    if (! lastReading->holdsReader)
        return { {}, "the account list cannot be read whole (your account is not in the list the system gives out)" };
    return {};
}
} // namespace

juce::String whyGroupIsShared (gid_t gid)
{
    const auto me = ::geteuid();
    struct group entry {};
    struct group* found = nullptr;
    std::vector<char> buffer (16384);
    int error = 0;
    while ((error = ::getgrgid_r (gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < largestEntry)
        buffer.resize (buffer.size() * 2);
    if (error != 0 || found == nullptr)
        return "group " + juce::String ((juce::int64) gid) + ", which cannot be looked up";

    const auto groupText = "group " + juce::String::fromUTF8 (found->gr_name);
    bool listsUser = false;
    for (auto** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
    {
        const auto account = lookUpAccount ([name = *member] (auto... to) { return ::getpwnam_r (name, to...); });
        if (! account.has_value() || account->uid != me)
            return groupText + ", which also holds " + juce::String::fromUTF8 (*member);
        listsUser = true;
    }

    // Accounts whose primary group it is are not listed as its members.
    const auto [other, listError] = otherAccountWithPrimaryGroup (gid, me);
    if (listError.isNotEmpty())
        return groupText + ", whose other members cannot be known: " + listError;
    if (other.isNotEmpty())
        return groupText + ", which also holds " + other;

    // A group of no one (such as those of setgid programs and group passwords) is not the user's.
    const auto mine = lookUpAccount ([me] (auto... to) { return ::getpwuid_r (me, to...); });
    if (! listsUser && (! mine.has_value() || mine->gid != gid))
        return groupText + ", which is not " + (mine.has_value() ? mine->name : juce::String ((juce::int64) me)) + "'s own group";
    return {};
}

void setAccountListSourceForTests (const AccountListSource* source)
{
    const std::lock_guard<std::mutex> hold (readingLock);
    accountSource.store (source != nullptr ? source : &systemAccountList);
    lastReading.reset();
}

void forgetAccountListForTests()
{
    const std::lock_guard<std::mutex> hold (readingLock);
    lastReading.reset();
}
} // namespace vorna

// The web view's own check of the folders on the way to its helper (a patch of ours to JUCE) asks
// this, so both checks keep one rule and read the account list under one lock.
extern "C" int vorna_groupWriteIsUsersOwn (unsigned int gid)
{
    return vorna::whyGroupIsShared ((gid_t) gid).isEmpty() ? 1 : 0;
}
