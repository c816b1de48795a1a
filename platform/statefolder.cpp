#include "platform/statefolder.h"

#include <QDir>
#include <QString>
#include <QTemporaryFile>

namespace platform {

QString xdgStateFolder(const QString &xdgStateHome, const QString &home)
{
    // Relative values are to be ignored, as if the variable were not set.
    if (QDir::isAbsolutePath(xdgStateHome))
        return QDir::cleanPath(xdgStateHome);
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/state"));
    return QString();
}

bool canCreateFilesIn(const QString &folder)
{
    if (folder.isEmpty() || !QDir(folder).exists())
        return false;
    // Made with a name no other file has, and removed when it goes out of scope.
    QTemporaryFile probe(folder + QStringLiteral("/.write-check-XXXXXX"));
    return probe.open();
}

} // namespace platform
