/*
 * Reads the files tvsetup installs through the payload folder's one walk, following a link only as
 * a fresh walk of its target's folder allows. open does the work: it tries the name in the current
 * folder without following links, accepts a regular file that passes fileHazard, and on a link
 * checks the link's owner, walks the folder it leads to and tries again there. refusedToRoot runs
 * open over the given names only to learn of a hazard, and read uses it to load a whole file.
 */
#include "installer/Payload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace installer {

namespace {

// As many links as one payload file may lead through.
constexpr int kMostLinks = 8;

// Run by root: whether another user can change the file st (its owner, or
// anyone when group or others may write it).
RootHazard fileHazard(const struct stat& st, const std::string& shown) {
    // Any user but root gets no hazard, so nothing is refused for them.
    if (::geteuid() != 0) return {};
    if (st.st_uid != 0) return RootHazard{shown, st.st_uid};
    // Root owns it but group or others may write it: there is no single owner, so the message says
    // other users.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return RootHazard{shown, std::nullopt};
    return {};
}

std::string refusal(const RootHazard& hazard, const std::string& folder) {
    const std::string name = ownerName(hazard);
    // The owner by name, by number when ownerName finds no name, or other users when the hazard
    // has none.
    const std::string who = !hazard.owner  ? std::string("other users")
                            : name.empty() ? "user " + std::to_string(*hazard.owner)
                                           : "user " + name;
    return "tvsetup: run as root, it would install files from " + folder + ", but " + who +
           " can change " + hazard.path +
           "; copy tvsetup and the files beside it to a folder only root can change, and run it "
           "from there";
}

}  // namespace

Payload::Payload(const std::string& folder) : m_folder(folder) {}

int Payload::open(const std::string& name, RootHazard& hazard) const {
    const WalkedFolder* in = &m_folder;
    WalkedFolder there("");
    std::string file = name;
    // in starts at the payload folder and moves to each link's target folder; there keeps that
    // walk alive while in points at it.
    for (int links = 0; in->opened(); ++links) {
        const std::string shown = in->path() + "/" + file;
        // O_NOFOLLOW makes a link fail with ELOOP instead of opening; O_NONBLOCK keeps a FIFO in
        // the file's place from blocking, and S_ISREG then refuses it.
        const int fd = ::openat(in->descriptor(), file.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0) {
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !(hazard = fileHazard(st, shown)))
                return fd;
            ::close(fd);
            return -1;
        }
        // links counts from 0, so at most kMostLinks links are followed and the next one is
        // refused.
        if (errno != ELOOP || links == kMostLinks) return -1;
        // A link: its owner could change what it leads to (its mode means
        // nothing).
        if (::fstatat(in->descriptor(), file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
        st.st_mode &= ~(S_IWGRP | S_IWOTH);
        if ((hazard = fileHazard(st, shown))) return -1;
        fs::path to = in->linkText(file);
        if (to.empty()) return -1;
        // A relative target is taken from the link's folder: /p/bin holding ../lib/tool gives
        // /p/bin/../lib/tool, normalised to /p/lib/tool, so /p/lib is walked and tool tried next.
        if (to.is_relative()) to = fs::path(in->path()) / to;
        to = to.lexically_normal();
        there = WalkedFolder(to.parent_path().string());
        if (there.rootHazard()) {
            hazard = there.rootHazard();
            return -1;
        }
        in = &there;
        file = to.filename().string();
    }
    return -1;
}

std::string Payload::refusedToRoot(const std::vector<std::string>& names) const {
    if (::geteuid() != 0) return {};
    // The payload folder itself is checked first, then each named file through any links.
    if (m_folder.rootHazard()) return refusal(m_folder.rootHazard(), m_folder.path());
    for (const std::string& name : names) {
        RootHazard hazard;
        const int fd = open(name, hazard);
        // A missing file leaves hazard empty and is passed over.
        if (fd >= 0) ::close(fd);
        if (hazard) return refusal(hazard, m_folder.path());
    }
    return {};
}

bool Payload::read(const std::string& name, std::string& bytes) const {
    RootHazard hazard;
    const int fd = open(name, hazard);
    if (fd < 0) return false;
    bytes.clear();
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::string piece(1 << 20, '\0');
    ssize_t n = 0;
    // Reads 1 MiB at a time until end of file, retrying a read a signal interrupted; the size
    // above only sizes the reserve.
    while ((n = ::read(fd, piece.data(), piece.size())) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) bytes.append(piece.data(), static_cast<std::size_t>(n));
    ::close(fd);
    // True only at end of file; a read error leaves n negative and bytes partly filled.
    return n == 0;
}

}  // namespace installer
