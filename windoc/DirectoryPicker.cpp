#include "windoc/DirectoryPicker.h"

#include "windoc/Prompter.h"

// Asks the prompter for a folder; cancel or no prompter gives an empty string.
std::string DirectoryPicker::browse() const {
    std::string folder;
    if (!prompter() || !prompter()->chooseFolder(title(), m_start, folder)) return {};
    return folder;
}
