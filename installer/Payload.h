#pragma once
// The files tvsetup installs, in the folder beside it (the build's bin/),
// read through that folder walked once (WalkedFolder): a folder swapped for
// a link after the walk leads nowhere. A file there may be a link (a
// payload put together from links to the build's files), followed as the
// walk follows links.
//
// Run by root, the payload folder, every folder and link on the way to it
// and every file read must be such that only root can change them: another
// user who could would swap a program that root then installs where only
// root may write, and runs.

#include <string>
#include <vector>

#include "installer/WalkedFolder.h"

namespace installer {

class Payload {
public:
    explicit Payload(const std::string& folder);

    // Run by root: why the payload may not be read, naming the folder, link
    // or file of `names` another user can change and what to do instead;
    // "" when none (and always for other users). A file missing is no
    // refusal: the install stops at its row.
    std::string refusedToRoot(const std::vector<std::string>& names) const;
    // The whole file `name`; false when it is missing, not a file, cannot
    // be read or (for root) another user can change it.
    bool read(const std::string& name, std::string& bytes) const;

private:
    // The file `name` opened for reading, or -1; for root, `hazard` gets a
    // link or file on its way another user can change.
    int open(const std::string& name, RootHazard& hazard) const;

    WalkedFolder m_folder;
};

}  // namespace installer
