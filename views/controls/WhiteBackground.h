#pragma once
// The white dialogs (About, Loading Tables, Add Attachment, Export): the
// window is white and its controls keep their own colours on it.

class QWidget;

void setWhiteBackground(QWidget* widget);
