#pragma once
// An example box that shows whatever its owner drew into its memory surface:
// the owner calls createMemDC once, draws into surface() (a QPainter, or a
// QPainterDC for text drawn as the page draws it) and calls update(). White
// until the owner first draws.

#include <QAbstractButton>
#include <QImage>

class CMemDCButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CMemDCButton(QWidget* parent = nullptr);

    // A white surface the size of the button, at its device-pixel ratio.
    void createMemDC();
    QImage& surface() { return m_surface; }

    QSize sizeHint() const override { return {160, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_surface;
};
