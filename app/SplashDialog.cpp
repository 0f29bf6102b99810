#include "app/SplashDialog.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

#include "platform/Folders.h"
#include "views/qt/QPainterDC.h"

SplashDialog::SplashDialog(const std::string& picturePath, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // A child window of the main window stays above it, not above every
    // program: a desktop-wide "topmost" does not exist on every platform.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QString());
    m_timer.start(kTickMs, this);
    if (!picturePath.empty()) m_picture.load(picturePath);
    if (pictureLoaded()) {
        const CDib::Size s = m_picture.size();
        setFixedSize(s.cx + 2, s.cy + 2);
    } else {
        setFixedSize(templateSize());
    }
    // Qt centres a dialog over its parent, or on the screen without one.
    show();
    raise();
}

SplashDialog::~SplashDialog() = default;

std::string SplashDialog::findPicture() {
    return platform::findSupportFile("LOGO.BMP");
}

QSize SplashDialog::templateSize() const {
    // Dialog units convert with the dialog font: x * average width / 4,
    // y * height / 8.
    const QFontMetrics fm(font());
    return {kTemplateWidthDu * fm.averageCharWidth() / 4, kTemplateHeightDu * fm.height() / 8};
}

void SplashDialog::tick() {
    const int before = m_ticks++;
    if (before >= kLastTick) finish();
}

void SplashDialog::finish() {
    m_timer.stop();
    close();
}

void SplashDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId()) {
        tick();
        return;
    }
    QWidget::timerEvent(event);
}

void SplashDialog::mousePressEvent(QMouseEvent* event) {
    // A click is swallowed: the picture stays its full time.
    event->accept();
}

void SplashDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The thin border of the window.
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(0, 0, width() - 1, height() - 1);
    if (!pictureLoaded()) return;
    const CDib::Size s = m_picture.size();
    QPainterDC dc(painter);
    const platform::Rect src{0, 0, s.cx, s.cy};
    const platform::Rect dst{1, 1, 1 + s.cx, 1 + s.cy};
    m_picture.draw(dc, &dst, &src, CDib::SRCCOPY);
}
