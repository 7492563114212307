#include "WBApplication.h"
#include "WBCommandLine.h"
#include "WBUserDefaultsController.h"

int main(int argc, char** argv)
{
    WBUserDefaultsController::registerDefaults();
    WBParseCommandLine(argc, argv);
    WBApplication application(argc, argv);
    return application.run();
}
