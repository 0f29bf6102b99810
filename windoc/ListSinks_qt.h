#pragma once
// Lists shown in Qt controls: ListData::fillComboBox / fillListBox write
// through these. Texts are Windows-1252 document bytes.

#include <QComboBox>
#include <QListWidget>

#include "baselib/ArgcArgv.h"
#include "platform/Cp1252.h"

inline QString fromDocumentText(const char* text) {
    const std::string utf8 = platform::cp1252ToUtf8(text ? text : "");
    return QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()));
}

class ComboBoxSink : public ListSink {
public:
    explicit ComboBoxSink(QComboBox& box) : m_box(box) {}
    void resetContent() override { m_box.clear(); }
    void addString(const char* text) override { m_box.addItem(fromDocumentText(text)); }

private:
    QComboBox& m_box;
};

class ListWidgetSink : public ListSink {
public:
    explicit ListWidgetSink(QListWidget& list) : m_list(list) {}
    void resetContent() override { m_list.clear(); }
    void addString(const char* text) override { m_list.addItem(fromDocumentText(text)); }

private:
    QListWidget& m_list;
};
