/*
 * Makes the widget fill its own background and sets its window colour to white.
 */
#include "views/controls/WhiteBackground.h"

#include <QPalette>
#include <QWidget>

void setWhiteBackground(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
}
