#include "settledscale.h"

namespace bench {

QString settledScale(const QSize &resolution, const QSize &screen)
{
    if (resolution.isEmpty() || screen.isEmpty())
        return QStringLiteral("n/a");
    return QStringLiteral("%1 (%2x%3 of %4x%5)")
        .arg(double(resolution.width()) / screen.width(), 0, 'f', 3)
        .arg(resolution.width())
        .arg(resolution.height())
        .arg(screen.width())
        .arg(screen.height());
}

} // namespace bench
