#pragma once
// Lists shown in Qt controls: ListData::fillComboBox / fillListBox write
// through these. Texts are Windows-1252 document bytes.

#include <QComboBox>
#include <QListWidget>

#include "baselib/ArgcArgv.h"
#include "windoc/QtText_qt.h"

class ComboBoxSink : public ListSink {
public:
    explicit ComboBoxSink(QComboBox& box) : m_box(box) {}
    void resetContent() override { m_box.clear(); }
    void addString(const char* text) override { m_box.addItem(cp1252ToQt(text ? text : "")); }

private:
    QComboBox& m_box;
};

class ListWidgetSink : public ListSink {
public:
    explicit ListWidgetSink(QListWidget& list) : m_list(list) {}
    void resetContent() override { m_list.clear(); }
    void addString(const char* text) override { m_list.addItem(cp1252ToQt(text ? text : "")); }

private:
    QListWidget& m_list;
};
