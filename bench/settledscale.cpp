#include "settledscale.h"

namespace bench {

QString settledScale(qint64 pid)
{
    // The program draws every frame at full size and has no scale to tell; this is the one
    // place to read it once it has.
    Q_UNUSED(pid)
    return QStringLiteral("n/a");
}

} // namespace bench
