#pragma once
// What the main window's toolbar boxes ask of the active document window:
// the child frame implements it and passes each call to its table view.
// Window-free, so a fake can stand in for tests. Only the user's own choices
// in the boxes reach it; filling the boxes from the selection never does.

#include <cstdint>
#include <string>

class ToolbarTarget {
public:
    virtual ~ToolbarTarget() = default;
    virtual void setZoom(int percent) = 0;
    virtual void setCenterMargin(int percent) = 0;
    // index < 16 a standard colour; Foreground 16 and Background 17 the
    // custom colour; Background 16 transparent.
    virtual void setForegroundColour(int index, std::uint32_t custom) = 0;
    virtual void setBackgroundColour(int index, std::uint32_t custom) = 0;
    virtual void setPointSize(double size) = 0;
    virtual void setFontName(const std::string& face) = 0;  // Windows-1252
    virtual void applyStyle(const std::string& name) = 0;   // Windows-1252
    // Enter in the Style box: applies the style, or offers to define it.
    virtual void applyOrDefineStyle(const std::string& name) = 0;
    // Escape in an editable box: the boxes show again what the selection
    // holds, the values that apply.
    virtual void showSelectionInBoxes() {}
    // A picture file opened while this window is active goes on its page.
    virtual void insertPicture(const std::string& path) = 0;
};
