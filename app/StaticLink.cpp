/*
 * A clickable link label: the constructor styles it as underlined plain text with a hand cursor,
 * and a left click runs follow(). follow() opens the link, or the label's text, through
 * platform::openHyperlink; success marks it visited and recolours it, failure beeps through the
 * prompter.
 */
#include "app/StaticLink.h"

#include <QMouseEvent>

#include "platform/OpenLink.h"
#include "windoc/Prompter.h"

StaticLink::StaticLink(const QString& text, const std::string& link, QWidget* parent)
    : QLabel(text, parent), m_link(link) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    applyColour();
}

void StaticLink::applyColour() {
    const unsigned rgb = m_visited ? kVisited : kUnvisited;
    QPalette p = palette();
    // Unpacks 0xRRGGBB into its channels, e.g. 0x800080 gives (128, 0, 128).
    p.setColor(QPalette::WindowText, QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    setPalette(p);
}

void StaticLink::follow() {
    const bool mail = m_link == "mailto";
    std::string target = mail ? std::string() : m_link;
    // An empty link or "mailto" falls back to the label's text; if that is also empty, nothing
    // happens.
    if (target.empty()) target = text().toUtf8().toStdString();
    if (target.empty()) return;
    if (platform::openHyperlink(target, mail)) {
        m_visited = true;
        applyColour();
        update();
    } else if (prompter()) {
        prompter()->beep();
    }
}

void StaticLink::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) follow();
    QLabel::mousePressEvent(event);
}
