#pragma once
// A field or chooser that shows a path or a file name the program proposed.
// The name is shown as pathToQt shows it, where a byte that is not UTF-8
// reads as U+FFFD, which does not turn back into the byte: read back as
// UTF-8, "caf\xE9" would become a name the file system does not hold. So
// what the user left as it was proposed keeps the proposal's bytes, and only
// what the user typed is the text's own UTF-8.

#include <QChar>
#include <QString>
#include <string>
#include <string_view>

class QLineEdit;

// `text` read back from a place that was given `bytes`: when it begins with
// what `bytes` shows, those bytes and the UTF-8 of the rest, else the UTF-8
// of all of it. With `after` set the rest must be empty or begin with it, so
// that a folder is kept only as a whole ("/d\xE9" in "/d\xE9/x", not in
// "/d\xE9x").
std::string keptBytes(const QString& text, std::string_view bytes, QChar after = QChar());

// A path field: setPathField shows `path` and remembers its bytes;
// pathFieldText reads the field back through keptBytes with them.
void setPathField(QLineEdit& field, std::string_view path);
std::string pathFieldText(const QLineEdit& field, QChar after = QChar());
