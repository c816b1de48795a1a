#include "platform/commandline.h"

namespace platform {

CommandLine readCommandLine(const QStringList &arguments)
{
    // xscreensaver, mate-screensaver and xfce4-screensaver put the id of the window they
    // made for the program into the environment.
    const char variable[] = "XSCREENSAVER_WINDOW";
    std::optional<QString> screenSaverWindow;
    if (qEnvironmentVariableIsSet(variable))
        screenSaverWindow = qEnvironmentVariable(variable);
    return readCommandLine(arguments, screenSaverWindow, HostConventions::WindowsAndX11);
}

Information readInformationRequest(const QStringList &arguments)
{
    return readInformationRequest(arguments, HostConventions::WindowsAndX11);
}

} // namespace platform
