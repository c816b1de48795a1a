#include "platform/commandline.h"

namespace platform {

CommandLine readCommandLine(const QStringList &arguments)
{
    return readCommandLine(arguments, std::nullopt, HostConventions::Windows);
}

Information readInformationRequest(const QStringList &arguments)
{
    return readInformationRequest(arguments, HostConventions::Windows);
}

} // namespace platform
