#include "platform/urlopener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool openWebAddress(const QUrl &url)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    // ShellExecute: a program started so takes no signal state from this one.
    return QDesktopServices::openUrl(url);
}

} // namespace platform
