// A second launch as the program makes it: claims the scripting name, and when another instance
// holds it, hands the arguments (URLs) over. Exit 0 after a hand-off, 1 when it failed, 3 when
// this process got the name itself.

#include "WBFakeScriptingTarget.h"
#include "WBScriptingService.h"
#include "WBSingleInstance.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    WBFakeScriptingTarget target;
    WBScriptingService service(target);
    switch (service.registerOnBus()) {
    case WBScriptingService::Registration::Registered:
        return 3;
    case WBScriptingService::Registration::NoBus:
        return 1;
    case WBScriptingService::Registration::NameTaken:
        break;
    }
    return WBSingleInstance::handOff(application.arguments().mid(1)) ? 0 : 1;
}
