#include "windoc/PathField_qt.h"

#include <QByteArray>
#include <QLineEdit>
#include <QVariant>

#include "windoc/QtText_qt.h"

namespace {
// The bytes the field was given, kept on the field itself so that every
// owner of a path field reads it back the same way.
constexpr const char* kProposedBytes = "tabvaneProposedBytes";
}  // namespace

std::string keptBytes(const QString& text, std::string_view bytes, QChar after) {
    const QString own = pathToQt(bytes);
    if (bytes.empty() || !text.startsWith(own)) return qtToUtf8(text);
    const QString rest = text.mid(own.size());
    if (!rest.isEmpty() && !after.isNull() && rest.front() != after) return qtToUtf8(text);
    return std::string(bytes) + qtToUtf8(rest);
}

void setPathField(QLineEdit& field, std::string_view path) {
    field.setProperty(kProposedBytes, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    field.setText(pathToQt(path));
}

std::string pathFieldText(const QLineEdit& field, QChar after) {
    const QByteArray bytes = field.property(kProposedBytes).toByteArray();
    return keptBytes(field.text(), std::string_view(bytes.constData(), bytes.size()), after);
}
