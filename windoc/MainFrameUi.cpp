/*
 * Keeps the one main-window pointer that setMainFrameUi installs.
 */
#include "windoc/MainFrameUi.h"

namespace {
MainFrameUi* g_ui = nullptr;
}

MainFrameUi* mainFrameUi() {
    return g_ui;
}
void setMainFrameUi(MainFrameUi* ui) {
    g_ui = ui;
}
