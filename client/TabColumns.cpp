#include "TabColumns.h"

#include <QApplication>
#include <QPainter>
#include <cmath>

namespace {

// Room between one column's widest part and the next column.
int gap(const QFontMetrics &fm)
{
    return fm.horizontalAdvance(QStringLiteral("0000"));
}

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

QList<int> TabColumns::columnWidths(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Lists of requests are short, so measuring every entry costs nothing.
    QList<int> widths;
    // Measured exactly and rounded up: a width rounded down is a pixel short
    // of the text, which is then drawn elided.
    const QFontMetricsF fm(option.fontMetrics);
    const QAbstractItemModel *model = index.model();
    for (int row = 0; row < model->rowCount(index.parent()); ++row) {
        const QStringList parts = model->index(row, index.column(), index.parent())
                                      .data(Qt::DisplayRole).toString().split(u'\t');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const int w = int(std::ceil(fm.horizontalAdvance(parts[i])));
            if (i == widths.size())
                widths << w;
            else
                widths[i] = std::max(widths[i], w);
        }
    }
    return widths;
}

QRect TabColumns::cellRect(const QStyleOptionViewItem &option, const QModelIndex &index, int column) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect text = styleOf(opt)->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
    const QList<int> widths = columnWidths(opt, index);
    int left = text.left();
    for (int i = 0; i < column && i < widths.size(); ++i)
        left += widths[i] + gap(opt.fontMetrics);
    // The style sizes the text's place for the entry as one run of text,
    // which can end before the columns do; the last column takes what
    // remains of it, and never less than its own width.
    const bool last = column + 1 >= widths.size();
    const int width = last ? std::max(widths.value(column), text.right() + 1 - left) : widths.value(column);
    return QRect(left, text.top(), width, text.height());
}

void TabColumns::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList parts = opt.text.split(u'\t');
    // The style draws the entry's background, selection and focus; the
    // text is drawn here, column by column.
    opt.text.clear();
    styleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    const QPalette::ColorRole role = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                          : QPalette::Text;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QRect cell = cellRect(option, index, int(i));
        painter->drawText(cell, int(Qt::AlignLeft | Qt::AlignVCenter),
                          opt.fontMetrics.elidedText(parts[i], Qt::ElideRight, cell.width()));
    }
    painter->restore();
}

QSize TabColumns::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    int width = 0;
    const QList<int> widths = columnWidths(opt, index);
    for (int w : widths)
        width += w;
    width += gap(opt.fontMetrics) * int(std::max<qsizetype>(0, widths.size() - 1));
    size.setWidth(std::max(size.width(), width + 2 * opt.fontMetrics.averageCharWidth()));
    return size;
}
