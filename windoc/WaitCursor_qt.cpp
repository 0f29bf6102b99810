/*
 * Ties the outermost scope to a single push and pop of Qt's override cursor.
 */
#include "windoc/WaitCursor_qt.h"

#include <QCursor>
#include <QGuiApplication>

#include "windoc/WaitCursor.h"

void installQtWaitCursor() {
    WaitCursor::setHooks([] { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); },
                         [] { QGuiApplication::restoreOverrideCursor(); });
}
