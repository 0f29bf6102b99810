/*
 * Converts text between std::string bytes and QString. User text goes through UserText's UTF-8,
 * and document text goes through the Windows-1252 helpers of platform/Cp1252.h. Every conversion
 * toward the screen ends in utf8ToQt.
 */
#include "windoc/QtText_qt.h"

#include "platform/Cp1252.h"

namespace {
QString fromUtf8Bytes(std::string_view utf8) {
    // The explicit size lets embedded NUL bytes through instead of stopping at the first one.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
}  // namespace

QString utf8ToQt(const platform::UserText& text) {
    return fromUtf8Bytes(text.utf8());
}

QString pathToQt(std::string_view path) {
    return utf8ToQt(platform::UserText::path(path));
}

QString wordsToQt(std::string_view words) {
    return fromUtf8Bytes(words);
}

QString cp1252ToQt(std::string_view bytes) {
    return utf8ToQt(platform::documentTextForUser(bytes));
}

QString fileNameTextToQt(std::string_view text) {
    return pathToQt(platform::textToFileName(text));
}

std::string qtToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

std::string qtToCp1252(const QString& text) {
    return platform::utf8ToCp1252(qtToUtf8(text));
}
