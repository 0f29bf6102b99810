#pragma once
// The file types of Tabvane5 on a freedesktop desktop: the MIME package that
// names `.ztv` documents and `.tab` table files, the desktop entry that opens
// them, the icons, and the default association. `Tabvane5 -r` and the
// installer both write them, so the names and the file texts live here once.
// Window-free: registering never needs a display.
//
// Layout under the data folder ($XDG_DATA_HOME, default ~/.local/share):
//   mime/packages/tabvane.xml
//   applications/tabvane5.desktop
//   applications/mimeapps.list               (the default association)
//   icons/hicolor/scalable/apps/tabvane5.svg
//   icons/hicolor/scalable/mimetypes/application-x-tabvane.svg
//   icons/hicolor/scalable/mimetypes/text-x-tabvane-tab.svg

#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// ---- names shared with the installer ---------------------------------------
inline constexpr std::string_view kDocumentType = "application/x-tabvane";  // .ztv
inline constexpr std::string_view kTableType = "text/x-tabvane-tab";        // .tab
inline constexpr std::string_view kDocumentMagic = "ZTV COMPRESSED: 1";
inline constexpr std::string_view kDesktopId = "tabvane5.desktop";
inline constexpr std::string_view kMimePackageName = "tabvane.xml";
inline constexpr std::string_view kAppIconName = "tabvane5";
inline constexpr std::string_view kApplicationName = "Tabvane 5";

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::string dataHome();

struct Paths {
    std::string mimePackages;  // folder
    std::string mimePackage;
    std::string applications;  // folder
    std::string desktopEntry;
    std::string mimeApps;
    std::string appIcon;
    std::string documentIcon;
    std::string tableIcon;
};
Paths pathsUnder(const std::string& dataHome);

// ---- the texts ---------------------------------------------------------------
std::string mimePackageText();
// The entry that runs `program` on the chosen files: Exec is the quoted path,
// exactly as given (case kept), then %F.
std::string desktopEntryText(const std::string& program);
// A path as one quoted Exec argument: '"', '`', '$' and '\' escaped inside the
// quotes, '\' doubled again for the string rule, '%' written "%%".
std::string execQuote(std::string_view path);
std::string appIconSvg();
std::string documentIconSvg();
std::string tableIconSvg();

// mimeapps.list text with `desktopId` as the default of each type that has no
// default yet; other lines and other programs' defaults are kept.
std::string withDefaultAssociation(std::string_view mimeApps, const std::vector<std::string>& types,
                                   std::string_view desktopId);
// mimeapps.list text with `desktopId` taken out of the defaults of `type`
// (the key goes when nothing is left); another program's default is kept.
std::string withoutOwnDefault(std::string_view mimeApps, std::string_view type,
                              std::string_view desktopId);

// ---- writing -----------------------------------------------------------------
// Writes the MIME package, the desktop entry for `program`, the icons and the
// default association under dataHome, each file whole (a failure leaves the
// old file), then refreshes the MIME and desktop databases when their
// programs are installed (their failures do not count). Files already
// holding their text are not rewritten. False with `error`
// when a folder or file could not be written.
//
// Only regular files are read, and none is waited for: a FIFO or device in
// the place of one of these files is refused with a reason. Nothing is
// written through a link: a link in the place of one of our own files is
// replaced by the file, and a mimeapps.list that is a link is left as it
// is, which `notes` (when given) then says.
bool registerFileTypes(const std::string& dataHome, const std::string& program, std::string& error,
                       std::vector<std::string>* notes = nullptr);
// For NoAutoRegister: takes our own default association for table files out
// of mimeapps.list; nothing else changes (a mimeapps.list that is a link is
// left). True when nothing needed writing or the write succeeded.
bool removeOwnTableAssociation(const std::string& dataHome, std::string& error);

}  // namespace platform::desktop
