#include "Application.h"
#include "Module1.h"
#include "frmMain.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Screen<frmMain>::get().show();
    const int rc = app.exec();
    // Screens before the server, and both before the application object.
    Module1::destroyScreens();
    Module1::releaseServer();
    return rc;
}
