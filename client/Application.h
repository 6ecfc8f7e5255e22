#pragma once

#include <QApplication>

// The program's application object. Every event, and so every handler of
// every screen, passes through notify(); a failure that escapes a handler
// ends there as a warning to the clerk instead of ending the program.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
