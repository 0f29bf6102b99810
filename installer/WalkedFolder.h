#pragma once
// A folder opened one name at a time from the root, as install and
// uninstall reach every folder they write or remove in. A link on the way
// is followed only when root made it or when its owner owns the folder it
// leads to: a user's own link to a folder of their own (as dotfile managers
// make) works, while a link someone made to another user's folder stops the
// walk, so that a run for that someone (root with their HOME) never writes
// or removes the other user's files. The names in the folder are then
// reached through it, so a link swapped in on the way after the walk leads
// nowhere.

#include <string>

namespace installer {

class WalkedFolder {
public:
    // path is absolute; a relative one is missing.
    explicit WalkedFolder(const std::string& path);
    ~WalkedFolder();
    WalkedFolder(WalkedFolder&& other) noexcept;
    WalkedFolder(const WalkedFolder&) = delete;
    WalkedFolder& operator=(const WalkedFolder&) = delete;
    WalkedFolder& operator=(WalkedFolder&&) = delete;

    bool opened() const { return m_fd >= 0; }
    // Why a link on the way was not followed: the link's path and the
    // reason; "" when none was refused (the folder may still be missing).
    const std::string& refused() const { return m_refused; }

    // The folder `name` inside, which must be a real folder: a link in its
    // place is refused whoever made it.
    WalkedFolder inner(const std::string& name) const;

    bool has(const std::string& name) const;
    bool isLink(const std::string& name) const;
    // The text of the link `name` ("" when it is none).
    std::string linkText(const std::string& name) const;
    // Removes the file or link `name` (never what a link leads to).
    bool remove(const std::string& name) const;
    // Removes the folder `name` when it is empty.
    bool removeFolder(const std::string& name) const;
    // A small text file of the folder ("" when there is none or it is a link).
    std::string read(const std::string& name) const;

private:
    WalkedFolder() = default;
    int m_fd = -1;
    std::string m_path;
    std::string m_refused;
};

// The ending of a refusal for a link in the place of a folder that must be
// a real one.
inline constexpr const char* kLinkNotFolder = ": it is a link, not a folder";
// The ending of a refusal for a link whose owner does not own the folder it
// leads to.
inline constexpr const char* kForeignLink = ": it is a link to a folder its maker does not own";

}  // namespace installer
