#include "Application.h"
#include "Module1.h"
#include "Startup.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    Startup::begin();
    const int rc = app.exec();
    // The day's backup, if still at work, ends its copy first.
    Startup::finish();
    // Screens before the server, and both before the application object.
    Module1::destroyScreens();
    Module1::releaseServer();
    return rc;
}
