// The element model's two serial slots. Their bodies live with the stored
// forms, so the model itself never includes anything above it.

#include "engine/model/ZunaList.h"
#include "engine/serial/ElementCode.h"
#include "engine/serial/ElementText.h"

int ZunaList::writeCode(FileBuff& out) {
    return writeElementCode(out, *this);
}

int ZunaList::writeText(FileBuff& out, int) {
    return writeElementText(out, *this);
}
