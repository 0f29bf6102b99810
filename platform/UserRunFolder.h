#pragma once
// The folder where this user's runs keep what must be theirs alone: the
// locks of the folders they write into and the records of the private
// folders they make there (OutputFileSet). Found from the user id alone and
// never from the environment, so that every run of the user finds the same
// place (from a desktop, cron, ssh, su or env -i), and one no other user can
// make, take or write into:
//
//   <home>/.local/state/tabvane, the home from the password database, when
//   every folder from the root down to this one (the home and the folders
//   above it among them, and those a link on the way leads through) is the
//   user's or root's and nobody else may rename an entry in it (PathWalk.h);
//   made 0700 when missing;
//   else in the shared folder (/tmp, checked the same way), among the names
//   tabvane-locks-<uid>, tabvane-locks-<uid>-1 ... -<kSharedTries - 1>: those
//   that are the user's own folders, made private. Only when none is does a
//   run make one, the first name nobody else took.
//
// A name another user took is passed over; when they give it up later, a
// run of the user may find two folders of its own there (two runs made them
// at once, one before the name was freed and one after). So that every run
// of the user still meets every other, a run takes its locks in each of the
// user's folders among the names, in their order, and looks for records in
// each: the user's folders there are only ever added to (nobody else can
// rename or remove them), so of any two runs the later one finds every
// folder the earlier one used.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct UserRunFolder {
    std::string path;  // where this run makes its locks and records; "" when none can be had
    // path and the user's other folders a run of the user may have used, in
    // the order runs take their locks in them (path first)
    std::vector<std::string> all;
    std::string problem;  // why none, when path is ""
};

// This user's folder, made when missing.
UserRunFolder userRunFolder();

// The same for the user uid, with its home and the shared folder given
// (the test's stand-ins for the password database's home and /tmp).
UserRunFolder userRunFolderUnder(const std::string& home, const std::string& shared, uid_t uid);

// For tests: userRunFolder() takes home and shared in place of the password
// database's home and /tmp; two empty texts go back to those.
void standInForUserRunFolder(const std::string& home, const std::string& shared);

// How many names in the shared folder a user tries before giving up.
inline constexpr int kSharedTries = 16;

}  // namespace platform
