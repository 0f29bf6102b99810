#pragma once
// Choosing a folder through the prompter: the title ("Directory Picker" when
// none is given) and the folder to start in, selected. Window-free.

#include <string>

#include "platform/UserText.h"

class DirectoryPicker {
public:
    DirectoryPicker(platform::UserText title, std::string startFolder)
        : m_title(std::move(title)), m_start(std::move(startFolder)) {}
    // The chosen folder; "" when the user cancelled or there is no prompter.
    std::string browse() const;
    platform::UserText title() const {
        return m_title.empty() ? platform::UserText("Directory Picker") : m_title;
    }

private:
    platform::UserText m_title;
    std::string m_start;
};
