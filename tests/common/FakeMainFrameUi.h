/*
 * Each setter stores what it is handed in the public fields for a test to read. An invalid font
 * size, font name or style list blanks the stored value, so a stale one never shows through. The
 * only reading call, fontSizeText, returns sizeText, which the test sets itself.
 */
#pragma once
// A main window that writes down what the views tell it.

#include <string>
#include <vector>

#include "baselib/ArgcArgv.h"
#include "windoc/MainFrameUi.h"

class FakeMainFrameUi : public MainFrameUi {
public:
    std::string status[2];
    std::string statusMessage;
    std::string zoom, centerMargin;
    bool fontSizeValid = false;
    double fontSize = 0;
    bool fontNameValid = false;
    std::string fontName;
    bool styleValid = false;
    std::vector<std::string> styles;
    std::string style;
    // Stay -1 until a views call sets the box.
    int foreground = -1, background = -1;
    std::uint32_t foregroundCustom = 0, backgroundCustom = 0;
    std::string sizeText;

    void setStatusText(int pane, const std::string& text) override {
        // Other panes are dropped, so an out-of-range pane cannot write past the two-entry array.
        if (pane == 0 || pane == 1) status[pane] = text;
    }
    void setStatusMessage(const platform::UserText& text) override { statusMessage = text.utf8(); }
    void setZoomText(const std::string& text) override { zoom = text; }
    void setCenterMarginText(const std::string& text) override { centerMargin = text; }
    void setFontSizeBox(bool valid, double size) override {
        fontSizeValid = valid;
        fontSize = valid ? size : 0;
    }
    void setFontNameBox(bool valid, const std::string& face) override {
        fontNameValid = valid;
        fontName = valid ? face : "";
    }
    // Each call replaces the whole list. A null list leaves styles empty and style "".
    void setStyleBox(const ListData* list, const std::string& name) override {
        styleValid = list != nullptr;
        styles.clear();
        if (list)
            for (int i = 0; i < list->argc(); ++i) styles.push_back(list->argv(i));
        style = list ? name : "";
    }
    void setForegroundBox(int index, std::uint32_t custom) override {
        foreground = index;
        foregroundCustom = custom;
    }
    void setBackgroundBox(int index, std::uint32_t custom) override {
        background = index;
        backgroundCustom = custom;
    }
    // A test sets sizeText to choose what the views read back from the size box.
    std::string fontSizeText() const override { return sizeText; }
};
