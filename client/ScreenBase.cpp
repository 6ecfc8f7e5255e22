#include "ScreenBase.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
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

QLineEdit *ScreenBase::makeValueField(const QString &objectName)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(objectName);
    setFixed(e, true);
    // Eleven characters, the widest 32-bit number with its sign, plus the
    // frame and margins the style puts around one character.
    const QFontMetrics fm = e->fontMetrics();
    const int chrome = e->minimumSizeHint().width() - fm.maxWidth();
    e->setFixedWidth(fm.horizontalAdvance(QString(11, u'0')) + chrome);
    return e;
}

void ScreenBase::setFixed(QLineEdit *box, bool fixed)
{
    box->setReadOnly(fixed);
    // The window's colour behind the usual text colour: plainly not for
    // typing, yet as readable as any other text.
    QPalette p;
    if (fixed) {
        p = box->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Window));
    }
    box->setPalette(p);
}

void ScreenBase::capLength(QPlainTextEdit *box, int maxLength)
{
    connect(box, &QPlainTextEdit::textChanged, box, [box, maxLength] {
        const int excess = box->document()->characterCount() - 1 - maxLength;
        if (excess <= 0)
            return;
        // What was just typed or pasted ends at the cursor; text set by the
        // program leaves the cursor at the start, and loses its end.
        QTextCursor cut = box->textCursor();
        if (cut.position() < excess)
            cut.movePosition(QTextCursor::End);
        cut.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
        cut.removeSelectedText();
        box->setTextCursor(cut);
    });
}

void ScreenBase::setKeyHint(QWidget *control, const QString &hint)
{
    const QString tip = control->toolTip();
    control->setAccessibleDescription(tip.isEmpty() ? hint : tip + u' ' + hint);
    m_hints.insert(control, hint);
    control->installEventFilter(this);
}

QLabel *ScreenBase::hintLine()
{
    if (!m_hintLine) {
        m_hintLine = new QLabel(this);
        m_hintLine->setObjectName(QStringLiteral("lblKeyHint"));
        // Kept as high as a line of hint when empty, so the screen does not
        // jump; a label's line can be taller than the font's line spacing.
        m_hintLine->setText(QStringLiteral("X"));
        m_hintLine->setMinimumHeight(m_hintLine->sizeHint().height());
        m_hintLine->clear();
    }
    return m_hintLine;
}

bool ScreenBase::eventFilter(QObject *watched, QEvent *event)
{
    if (m_hintLine && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const auto hint = m_hints.constFind(watched);
        if (hint != m_hints.cend())
            m_hintLine->setText(event->type() == QEvent::FocusIn ? *hint : QString());
    }
    return QWidget::eventFilter(watched, event);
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
