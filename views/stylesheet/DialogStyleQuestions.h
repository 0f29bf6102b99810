#pragma once
// The typed Style box's two questions asked with their dialogs.

#include <QPointer>
#include <QWidget>

#include "engine/FormatCommands.h"

class DialogStyleQuestions : public StyleQuestions {
public:
    explicit DialogStyleQuestions(QWidget* parent) : m_parent(parent) {}
    bool askReapply(const std::string& styleName, int& choice) override;
    bool askApplyScope(int mode, int& choice) override;

private:
    QPointer<QWidget> m_parent;
};
