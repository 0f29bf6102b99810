#pragma once
// The start-up picture: LOGO.BMP in a frameless window with a one-pixel
// frame, on top of the main window, for about two seconds. It closes itself
// on the 41st tick of a 50 ms timer and never on a click (a plain
// QSplashScreen hides on a mouse press). A picture that cannot be read
// leaves the window at its template size, empty, and it still closes on time.

#include <QBasicTimer>
#include <QWidget>

#include <string>

#include "windoc/CDib.h"

class SplashDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 50;
    static constexpr int kLastTick = 40;  // the tick after this one closes
    // Template size in dialog units, for a picture that does not load.
    static constexpr int kTemplateWidthDu = 186;
    static constexpr int kTemplateHeightDu = 95;

    // Shows the window at once, timer running. parent: the main window.
    SplashDialog(const std::string& picturePath, QWidget* parent);
    ~SplashDialog() override;

    // LOGO.BMP as support files are found (user folder, then program
    // folder); "" when there is none.
    static std::string findPicture();

    bool pictureLoaded() const { return !m_picture.isEmpty(); }
    int ticks() const { return m_ticks; }
    bool timerRunning() const { return m_timer.isActive(); }
    // One timer tick; the timer calls it, and so may tests.
    void tick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSize templateSize() const;
    void finish();

    CDib m_picture;
    int m_ticks = 0;
    QBasicTimer m_timer;
};
