// A framed box for a text that changes on every tick of a race (the race clock). It looks like
// a framed label, but it is made for being set 33 times a second: each character's layout is
// prepared once per font, a new text repaints only the characters that changed (the hundredths,
// mostly), and a repaint inside the frame leaves the frame alone. Like a label, it tells
// assistive technology its text as its name.
#pragma once

#include <QFrame>
#include <QHash>
#include <QStaticText>
#include <QString>

#include <vector>

namespace pako {

class ClockLabel : public QFrame {
    Q_OBJECT
public:
    explicit ClockLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setAlignment(Qt::Alignment align);
    Qt::Alignment alignment() const { return m_align; }
    void setMargin(int margin);
    int margin() const { return m_margin; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Glyph {
        QStaticText text;
        qreal advance = 0;
    };
    const Glyph& glyph(QChar c);
    void layOut();
    QRect cell(int i) const;

    QString m_text;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
    int m_margin = 0;
    QHash<QChar, Glyph> m_glyphs;  // for the current font
    std::vector<qreal> m_x;        // where each character of m_text starts
    qreal m_top = 0;               // where the characters' line starts
    qreal m_lineHeight = 0;
};

}  // namespace pako
