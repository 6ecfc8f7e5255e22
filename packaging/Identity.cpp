/*
 * Gives the Qt application one id as name and desktop file name, plus its icon.
 */
#include "Identity.h"

#include <QGuiApplication>
#include <QIcon>

void Identity::apply()
{
    QGuiApplication::setApplicationName(QString::fromLatin1(id));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(id));
    QGuiApplication::setWindowIcon(QIcon(QString::fromLatin1(icon)));
}
