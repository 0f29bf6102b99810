#pragma once
// Tells when the program is activated again from another program, as the
// original platform tells it (WM_ACTIVATEAPP): focus moving between the
// program's own windows and boxes is no such return.
//
// Qt reports the application inactive for a moment when a window of the
// program that has the focus goes (a question box answered, a dialog
// closed) before the window manager gives the focus to the next window of
// the program: under X11 the focus first falls back to the root window. An
// inactive state that follows such a close, before any window of the
// program has the focus again, is taken for that moment and not for a
// switch to another program.

#include <QObject>

class QWindow;

class ActivationWatch : public QObject {
    Q_OBJECT
public:
    explicit ActivationWatch(QObject* parent = nullptr);
    ~ActivationWatch() override;
    ActivationWatch(const ActivationWatch&) = delete;
    ActivationWatch& operator=(const ActivationWatch&) = delete;

    // The program is taken to be elsewhere (another program active).
    bool away() const { return m_away; }

signals:
    // Activated again after another program was: the moment to look for
    // files changed on disk.
    void returned();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stateChanged(Qt::ApplicationState state);
    void focusWindowChanged(QWindow* window);
    bool m_away = false;
    // A window of the program that had the focus went, and none has it yet.
    bool m_ownWindowWent = false;
};
