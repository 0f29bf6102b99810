#pragma once
// The folder where this user's runs keep what must be theirs alone: the
// locks of the folders they write into and the records of the private
// folders they make there (OutputFileSet). One per user, found from the
// user id alone and never from the environment, so that every run of the
// user finds the same one (from a desktop, cron, ssh, su or env -i), and
// one no other user can make, take or write into:
//
//   <home>/.local/state/tabvane, the home from the password database, when
//   the home and every folder down to this one is the user's (or root's)
//   and nobody else may write into it; made 0700 when missing;
//   else <shared>/tabvane-locks-<uid> (shared is /tmp), and when that name
//   is taken by anything not the user's own folder (another user's folder,
//   a link, a file), <shared>/tabvane-locks-<uid>-1 ... -<kSharedTries - 1>,
//   the first that is or becomes the user's folder of mode 0700.
//
// Every run of one user walks the same order and so settles on the same
// folder; a name another user takes first is passed over by all of them.

#include <sys/types.h>

#include <string>

namespace platform {

struct UserRunFolder {
    std::string path;     // "" when none can be had
    std::string problem;  // why not, when path is ""
};

// This user's folder, made when missing.
UserRunFolder userRunFolder();

// The same for the user uid, with its home and the shared folder given
// (the test's stand-ins for the password database's home and /tmp).
UserRunFolder userRunFolderUnder(const std::string& home, const std::string& shared, uid_t uid);

// How many names in the shared folder a user tries before giving up.
inline constexpr int kSharedTries = 16;

}  // namespace platform
