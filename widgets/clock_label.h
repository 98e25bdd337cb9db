// A framed label for a text that changes on every tick of a race (the race clock): each
// character's layout is prepared once per font and the text is painted from them, instead of
// laying out and shaping the whole text again for every repaint.
#pragma once

#include <QHash>
#include <QLabel>
#include <QStaticText>

namespace pako {

class ClockLabel : public QLabel {
public:
    explicit ClockLabel(QWidget* parent = nullptr) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QStaticText& glyph(QChar c);
    QHash<QChar, QStaticText> m_glyphs;  // for the current font
};

}  // namespace pako
