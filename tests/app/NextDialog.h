#pragma once
// The user at the buttons of the next modal dialog the program opens: OK is
// pressed once the program has shown it (the program runs its own loop).
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

inline void pressOkInNextDialog() {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* buttons = modal ? modal->findChild<QDialogButtonBox*>() : nullptr;
        if (!buttons || !buttons->button(QDialogButtonBox::Ok)) return;
        poll->stop();
        poll->deleteLater();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    poll->start();
}
