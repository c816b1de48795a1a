#include "platform/statefolder.h"

#include <QDir>
#include <QString>

namespace platform {

QString userStateFolder()
{
    return xdgStateFolder(qEnvironmentVariable("XDG_STATE_HOME"), QDir::homePath());
}

} // namespace platform
