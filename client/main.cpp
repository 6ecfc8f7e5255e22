#include "Application.h"
#include "Module1.h"
#include "Startup.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Startup::begin();
    const int rc = app.exec();
    // Screens before the server, and both before the application object.
    Module1::destroyScreens();
    Module1::releaseServer();
    return rc;
}
