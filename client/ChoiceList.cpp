/*
 * Implements a drop-down list together with the accessible interface that describes it to screen
 * readers. The first list constructed registers a factory with Qt, which from then on supplies the
 * interface for lists of this class. The interface keeps no state: it reads the text, the popup
 * and the entries from the live widget on each query. Separately, each change of the current index
 * is copied into the popup view's selection, so the entries reported agree with the value shown.
 */
#include "ChoiceList.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QAccessibleWidget>

namespace {

class ChoiceListAccessible : public QAccessibleWidget
{
public:
    explicit ChoiceListAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::ComboBox)
    {
    }

    QComboBox *list() const { return static_cast<QComboBox *>(widget()); }

    // Only the value is answered here; the name and the other texts come from the base class,
    // which keeps the caption as the name.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        return s;
    }

    // The entries, as Qt's own drop-down list offers them.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Returning null for other classes leaves them to Qt's remaining factories.
QAccessibleInterface *choiceListFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(ChoiceList::staticMetaObject.className()) && object->isWidgetType())
        return new ChoiceListAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ChoiceList::ChoiceList(QWidget *parent)
    : QComboBox(parent)
{
    // A function-local static runs its initializer once, so later lists do not register the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(choiceListFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setEditable(false);
    // Qt's list selects an entry only when the popup shows, so a screen
    // reader would keep hearing the last entry picked with the mouse.
    connect(this, &QComboBox::currentIndexChanged, this, &ChoiceList::offerShown);
}

void ChoiceList::offerShown()
{
    QItemSelectionModel *picked = view()->selectionModel();
    if (!picked)
        return;
    // An index of -1 means no entry is shown; it becomes an invalid model index, which leads to
    // clear() below.
    const QModelIndex shown = currentIndex() < 0 ? QModelIndex()
                                                 : model()->index(currentIndex(), modelColumn(), rootModelIndex());
    if (shown.isValid())
        picked->setCurrentIndex(shown, QItemSelectionModel::ClearAndSelect);
    else
        picked->clear();
}
