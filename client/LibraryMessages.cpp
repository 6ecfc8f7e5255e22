/*
 * Installs the default message handler, whose box holds it up until closed.
 */
#include "LibraryMessages.h"

#include "Notifier.h"

#include <QMessageBox>

void LibraryMessages::showAsBoxes()
{
    Notifier::setDefault([](const QString &text, const QString &title) {
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
        box.exec();
    });
}
