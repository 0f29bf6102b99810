#pragma once
// A text that is a link: underlined, blue until used and purple after, with
// a pointing-hand cursor. A click opens the link through the desktop; a link
// made with the text "mailto" mails the address the label shows. A link the
// desktop refuses beeps and stays blue.

#include <QLabel>

#include <string>

class StaticLink : public QLabel {
    Q_OBJECT
public:
    static constexpr unsigned kUnvisited = 0x0000FF;  // RGB blue
    static constexpr unsigned kVisited = 0x800080;    // RGB purple

    // link: what to open; empty opens the label's own text; "mailto" mails
    // the address that the label's text is.
    explicit StaticLink(const QString& text, const std::string& link = {},
                        QWidget* parent = nullptr);

    const std::string& link() const { return m_link; }
    void setLink(const std::string& link) { m_link = link; }
    bool visited() const { return m_visited; }
    // What a click does, for callers and tests alike.
    void follow();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void applyColour();
    std::string m_link;
    bool m_visited = false;
};
