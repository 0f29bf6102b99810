#pragma once
// What every view of a document window is: a widget with the command target
// its window's route begins with.

#include <QWidget>

#include "windoc/CommandRegistry.h"

class DocumentView : public QWidget {
public:
    using QWidget::QWidget;
    CommandTarget target;
};
