#include "widgets/clock_label.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

namespace pako {

namespace {

// What a screen reader asks of the clock: its time, as it would of a label.
class ClockAccessible final : public QAccessibleWidget {
public:
    explicit ClockAccessible(ClockLabel* clock) : QAccessibleWidget(clock, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ClockLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* clockAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(ClockLabel::staticMetaObject.className()) && object != nullptr)
        return new ClockAccessible(static_cast<ClockLabel*>(object));
    return nullptr;
}

}  // namespace

ClockLabel::ClockLabel(QWidget* parent) : QFrame(parent)
{
    static const bool installed = (QAccessible::installFactory(clockAccessible), true);
    Q_UNUSED(installed);
}

const ClockLabel::Glyph& ClockLabel::glyph(QChar c)
{
    auto it = m_glyphs.find(c);
    if (it == m_glyphs.end()) {
        Glyph g;
        g.text = QStaticText(QString(c));
        g.text.setTextFormat(Qt::PlainText);
        g.text.prepare(QTransform(), font());
        g.advance = QFontMetricsF(font()).horizontalAdvance(c);
        it = m_glyphs.insert(c, g);
    }
    return *it;
}

// Places the characters of the text as a label places a line: aligned in the box inside the
// frame and the margin, centred vertically on the font's line.
void ClockLabel::layOut()
{
    m_x.resize(static_cast<size_t>(m_text.size()));
    qreal width = 0;
    for (const QChar c : m_text)
        width += glyph(c).advance;
    const QRectF box = contentsRect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    qreal x = box.left();
    if (m_align & Qt::AlignHCenter)
        x = box.left() + (box.width() - width) / 2;
    else if (m_align & Qt::AlignRight)
        x = box.right() - width;
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        m_x[static_cast<size_t>(i)] = x;
        x += glyph(m_text[i]).advance;
    }
    m_lineHeight = QFontMetricsF(font()).height();
    m_top = box.top() + (box.height() - m_lineHeight) / 2;
}

// The pixels of character i, a pixel wider on each side for the anti-aliased edge of its ink.
QRect ClockLabel::cell(int i) const
{
    const qreal x = m_x[static_cast<size_t>(i)];
    const qreal right = static_cast<size_t>(i) + 1 < m_x.size() ? m_x[static_cast<size_t>(i) + 1]
                                                                : x + m_glyphs.value(m_text[i]).advance;
    return QRectF(x, m_top, right - x, m_lineHeight).toAlignedRect().adjusted(-1, -1, 1, 1) & contentsRect();
}

// A text of the same length laid out in the same places repaints only the characters that
// differ; any other change repaints the inside of the frame.
void ClockLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    const QString before = m_text;
    const std::vector<qreal> placed = m_x;
    m_text = text;
    layOut();
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (before.size() != text.size() || placed != m_x) {
        update(contentsRect());
        return;
    }
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != before[i])
            update(cell(static_cast<int>(i)));
}

void ClockLabel::setAlignment(Qt::Alignment align)
{
    m_align = align;
    layOut();
    update();
}

void ClockLabel::setMargin(int margin)
{
    m_margin = margin;
    layOut();
    update();
}

void ClockLabel::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (!contentsRect().contains(event->rect()))
        drawFrame(&p);
    if (m_text.isEmpty())
        return;
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    for (qsizetype i = 0; i < m_text.size(); ++i)
        if (cell(static_cast<int>(i)).intersects(event->rect()))
            p.drawStaticText(QPointF(m_x[static_cast<size_t>(i)], m_top), glyph(m_text[i]).text);
}

void ClockLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_glyphs.clear();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange)
        layOut();
    QFrame::changeEvent(event);
}

void ClockLabel::resizeEvent(QResizeEvent* event)
{
    layOut();
    QFrame::resizeEvent(event);
}

}  // namespace pako
