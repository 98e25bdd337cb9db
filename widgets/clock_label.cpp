#include "widgets/clock_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace pako {

const QStaticText& ClockLabel::glyph(QChar c)
{
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) {
        QStaticText t{QString(c)};
        t.setTextFormat(Qt::PlainText);
        t.prepare(QTransform(), font());
        it = m_glyphs.insert(c, t);
    }
    return *it;
}

void ClockLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawFrame(&p);
    const QString shown = text();
    if (shown.isEmpty())
        return;
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QFontMetricsF fm(font());
    qreal width = 0;
    for (const QChar c : shown)
        width += fm.horizontalAdvance(c);
    const QRectF box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = alignment();
    qreal x = box.left();
    if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x = box.right() - width;
    const qreal top = box.top() + (box.height() - fm.height()) / 2;
    for (const QChar c : shown) {
        p.drawStaticText(QPointF(x, top), glyph(c));
        x += fm.horizontalAdvance(c);
    }
}

void ClockLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_glyphs.clear();
    QLabel::changeEvent(event);
}

}  // namespace pako
