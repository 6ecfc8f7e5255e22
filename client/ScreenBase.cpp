#include "ScreenBase.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

ScreenBase::ScreenBase(QWidget *parent)
    : QWidget(parent)
{
}

void ScreenBase::setDefaultButton(QPushButton *button)
{
    if (m_default)
        m_default->setDefault(false);
    m_default = button;
    if (m_default)
        m_default->setDefault(true);
}

QPushButton *ScreenBase::makeButton(const QString &objectName, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    b->setAutoDefault(true);
    return b;
}

QLabel *ScreenBase::makeCaption(const QString &caption, QWidget *buddy)
{
    auto *l = new QLabel(caption, this);
    l->setBuddy(buddy);
    return l;
}

void ScreenBase::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A list takes Enter as a choice of its own, not as the screen's button.
    const bool fromList = qobject_cast<QAbstractItemView *>(focusWidget()) != nullptr;
    if (enter && !fromList && m_default && m_default->isEnabled() && m_default->isVisible()) {
        m_default->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Restoring a minimised window is not the program showing the screen.
    if (!event->spontaneous())
        activated();
}
