#pragma once
// One open document of Tabvane5 and the windows showing it: the record the
// application keeps for each, and each of its windows refers back to.

#include <memory>
#include <vector>

#include "windoc/CommandRegistry.h"

class CTabvane32Doc;
class ChildFrame;

struct OpenDocument {
    std::unique_ptr<CTabvane32Doc> doc;
    int templateId = 0;
    WindowKind kind = WindowKind::TabDocument;
    CommandTarget target;
    std::vector<ChildFrame*> frames;
    // File > Close or the program's end has made the close-time offers: the
    // last window's close must not make them again.
    bool offersMade = false;
};
