#pragma once

#include <QStyledItemDelegate>

// Draws a list's entries in aligned columns at their tab characters, each
// column as wide as its widest part in the list, while every entry's text
// stays exactly as it is (a screen reader and the code read it unchanged).
class TabColumns : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where the part of `index`'s entry in `column` (from 0) is drawn.
    QRect cellRect(const QStyleOptionViewItem &option, const QModelIndex &index, int column) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QList<int> columnWidths(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
