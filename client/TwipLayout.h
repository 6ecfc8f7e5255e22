#pragma once

#include <QLayout>
#include <QRect>
#include <memory>
#include <vector>

// Places widgets where the screen's designer put them, in twips (1/1440
// inch), all scaled by one factor: the smallest at which every caption fits
// the current font, and never below the designed size. So a screen keeps the
// designer's proportions at any font size. Layouts built with `scaleWith`
// share one factor, so the pages of a tab control stay alike.
class TwipLayout : public QLayout
{
public:
    // What a widget's place must hold at the chosen scale.
    enum class Fit {
        Auto,    // buttons and labels their caption, boxes and lists a line of text
        Caption, // the widget's own hint in both directions
        Height,  // a line of text; the width holds data of any length
        None,    // the designed place as it is
    };

    // `designed`: the container's own size in twips.
    TwipLayout(QWidget *container, QSize designed, TwipLayout *scaleWith = nullptr);
    ~TwipLayout() override;

    void add(QWidget *w, QRect twips, Fit fit = Fit::Auto);

    // The factor shared by every layout of the group.
    double scale() const;
    // Twips to pixels of this layout's container at scale().
    QRect toPixels(QRect twips) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Placed
    {
        QLayoutItem *item;
        QRect twips;
        Fit fit;
    };
    struct Group
    {
        std::vector<const TwipLayout *> members;
    };

    double ownScale() const;
    double pixelsPerTwip() const;
    QRect toPixels(QRect twips, double s) const;

    QSize m_designed;
    std::vector<Placed> m_items;
    std::shared_ptr<Group> m_group;
};
