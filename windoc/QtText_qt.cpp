#include "windoc/QtText_qt.h"

#include "platform/Cp1252.h"

QString utf8ToQt(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString cp1252ToQt(std::string_view bytes) {
    return utf8ToQt(platform::cp1252ToUtf8(bytes));
}

QString fileNameTextToQt(std::string_view text) {
    return utf8ToQt(platform::textToFileName(text));
}

std::string qtToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

std::string qtToCp1252(const QString& text) {
    return platform::utf8ToCp1252(qtToUtf8(text));
}
