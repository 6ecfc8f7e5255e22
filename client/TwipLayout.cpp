/*
 * Places given in twips become pixels through one scale factor, measured from the widgets' current
 * text and font. Each layout finds the factor its own places need, the largest in the group is
 * used by all, and both the size hint and the placing go through it. The factor is not cached, so
 * a changed font or caption counts the next time the layout is asked.
 */
#include "TwipLayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;

TwipLayout::Fit resolved(const QWidget *w, TwipLayout::Fit fit)
{
    if (fit != TwipLayout::Fit::Auto)
        return fit;
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w))
        return TwipLayout::Fit::Caption;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w))
        return TwipLayout::Fit::Height;
    return TwipLayout::Fit::None;
}

// The room a widget's content needs; 0 in a direction that may shrink.
QSize needed(const QWidget *w, TwipLayout::Fit fit)
{
    switch (resolved(w, fit)) {
    case TwipLayout::Fit::None:
        return {};
    case TwipLayout::Fit::Height:
        return {0, w->minimumSizeHint().height()};
    default:
        break;
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        // The caption plus a margin in proportion to the font, so that the
        // caption never touches the frame.
        const QFontMetrics fm = b->fontMetrics();
        return fm.size(Qt::TextShowMnemonic, b->text())
               + QSize(fm.averageCharWidth() * 2, fm.height() / 2 + 4);
    }
    if (qobject_cast<const QComboBox *>(w))
        return w->sizeHint();
    // A widget without a hint reports -1, which is lifted to 0 here.
    return w->minimumSizeHint().expandedTo(QSize(0, 0));
}

} // namespace

TwipLayout::TwipLayout(QWidget *container, QSize designed, TwipLayout *scaleWith)
    : QLayout(container)
    , m_designed(designed)
    , m_group(scaleWith ? scaleWith->m_group : std::make_shared<Group>())
{
    setContentsMargins(0, 0, 0, 0);
    m_group->members.push_back(this);
}

TwipLayout::~TwipLayout()
{
    // The group lives on while other layouts share it, so this raw pointer must leave its list.
    // The items are owned here; deleting a QWidgetItem leaves its widget alive.
    std::erase(m_group->members, this);
    for (const Placed &p : m_items)
        delete p.item;
}

void TwipLayout::add(QWidget *w, QRect twips, Fit fit)
{
    addChildWidget(w);
    m_items.push_back({new QWidgetItem(w), twips, fit});
    invalidate();
}

void TwipLayout::addItem(QLayoutItem *item)
{
    // Only add() knows a place; an item added otherwise gets no room.
    m_items.push_back({item, QRect(), Fit::None});
}

int TwipLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *TwipLayout::itemAt(int index) const
{
    // Qt walks a layout by asking for rising indexes until null comes back, so an index past the
    // end is normal.
    return index >= 0 && index < count() ? m_items[size_t(index)].item : nullptr;
}

QLayoutItem *TwipLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // The caller owns the item from here on.
    QLayoutItem *item = m_items[size_t(index)].item;
    m_items.erase(m_items.begin() + index);
    return item;
}

double TwipLayout::pixelsPerTwip() const
{
    const QWidget *w = parentWidget();
    return (w ? w->logicalDpiX() : 96) / TwipsPerInch;
}

double TwipLayout::ownScale() const
{
    const double unit = pixelsPerTwip();
    double s = 1.0;
    for (const Placed &p : m_items) {
        const QWidget *w = p.item->widget();
        // An empty place makes no demand, and its width or height could be a zero divisor.
        if (!w || p.twips.isEmpty())
            continue;
        const QSize need = needed(w, p.fit);
        // At 96 dpi a twip is 1/15 pixel: a place 1440 twips wide is 96 pixels, and a caption
        // needing 120 asks for 1.25.
        s = std::max({s, need.width() / (p.twips.width() * unit), need.height() / (p.twips.height() * unit)});
    }
    return s;
}

double TwipLayout::scale() const
{
    double s = 1.0;
    for (const TwipLayout *l : m_group->members)
        s = std::max(s, l->ownScale());
    return s;
}

QRect TwipLayout::toPixels(QRect twips, double s) const
{
    const double k = pixelsPerTwip() * s;
    // Sizes round up, so that a place is never a pixel short of its need.
    return QRect(int(std::lround(twips.x() * k)), int(std::lround(twips.y() * k)),
                 int(std::ceil(twips.width() * k)), int(std::ceil(twips.height() * k)));
}

QRect TwipLayout::toPixels(QRect twips) const
{
    return toPixels(twips, scale());
}

QSize TwipLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    return toPixels(QRect(QPoint(), m_designed)).size() + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TwipLayout::minimumSize() const
{
    return sizeHint();
}

void TwipLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Taken once for all items, since each call measures the widgets of the whole group. The size
    // of rect does not change the scale; extra room stays empty.
    const double s = scale();
    const QPoint origin = contentsRect().topLeft();
    for (const Placed &p : m_items)
        p.item->setGeometry(toPixels(p.twips, s).translated(origin));
}
