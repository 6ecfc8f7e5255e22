/*
 * Sets up the Qt application and standard streams, then returns the result of Admin::run as the
 * exit status.
 */
#include "Admin.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brevanne"));
    QCoreApplication::setApplicationName(QStringLiteral("ostrel-admin"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Admin::run(app.arguments().mid(1), out, err);
}
