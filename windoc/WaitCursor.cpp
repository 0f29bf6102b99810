/*
 * A process-wide depth counts open scopes: the show hook runs when the outermost scope opens, the
 * hide hook when it closes; null hooks are skipped.
 */
#include "windoc/WaitCursor.h"

namespace {
WaitCursor::Hook g_show = nullptr;
WaitCursor::Hook g_hide = nullptr;
int g_depth = 0;
}  // namespace

WaitCursor::WaitCursor() {
    if (g_depth++ == 0 && g_show) g_show();
}

WaitCursor::~WaitCursor() {
    if (--g_depth == 0 && g_hide) g_hide();
}

void WaitCursor::setHooks(Hook show, Hook hide) {
    g_show = show;
    g_hide = hide;
}

int WaitCursor::depth() {
    return g_depth;
}
