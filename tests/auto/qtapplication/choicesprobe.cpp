// A fresh application object in a process of its own, as the program makes one at start:
// prints the settings it loaded, one "Key=value" line each, in the stored spelling.
#include "app/qtapplication.h"

#include <cstdio>

int main(int argc, char **argv)
{
    QtApplication app(argc, argv);
    std::printf("ManualClose=%s\nMonitors=%s\nLightning=%s\nFrameRate=%d\n",
                qPrintable(platform::switchText(app.manualClose())), qPrintable(platform::monitorsText(app.monitors())),
                qPrintable(platform::switchText(app.lightning())), app.frameRate());
    return 0;
}
