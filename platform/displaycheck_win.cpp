#include "platform/displaycheck.h"

#include <QStringList>

namespace platform {

// Every Windows session has its desktop; there is nothing to open.
QString displayProblem(const QStringList &)
{
    return QString();
}

bool mayUseWayland(const QStringList &)
{
    return false;
}

} // namespace platform
