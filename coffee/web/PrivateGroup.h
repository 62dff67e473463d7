#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <pwd.h>
#include <sys/types.h>

namespace vorna
{
/** Why write by group `gid` may be someone else's write: empty when the group is this user's
    own and holds nobody else. It is the user's own when it is the user's primary group or lists
    the user as its one member; it holds nobody else when it can be looked up, lists no one else
    and is no other account's primary group (accounts are not listed as members of their primary
    group, so the whole account list is read for that). A group that cannot be looked up, or an
    account list that cannot be read to its end or does not hold the user's own account (a
    directory that answers lookups but lists nothing), may hold anyone.

    The account list is read through one position shared by the whole process, so every reading
    (this one and the web view's own folder check, which calls this rule) takes one lock, and
    what one reading found answers every group for a few seconds: a page that opens checks its
    folders several times and reads the list at most once. */
juce::String whyGroupIsShared (gid_t gid);

/** How the account list is read: setpwent, getpwent_r and endpwent, or a test's stand-in. */
struct AccountListSource
{
    void (*rewind)();
    int (*next) (struct passwd* entry, char* buffer, size_t size, struct passwd** found);
    void (*close)();
};

/** For tests: reads the account list through `source` (nullptr: the system's), and forgets what
    an earlier reading found. */
void setAccountListSourceForTests (const AccountListSource* source);

/** For tests: forgets what the last reading of the account list found. */
void forgetAccountListForTests();
} // namespace vorna
