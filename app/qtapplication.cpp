#include "app/qtapplication.h"

#include "platform/appidentity.h"
#include "platform/settingsstore.h"
#include "platform/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedPointer>
#include <QSettings>
#include <QVariant>

namespace {

const char manualCloseKey[] = "ManualClose";

// Qt names a Windows program after its file up to the first dot; elsewhere it keeps the
// whole file name, so the name is derived here the same way on every platform.
QString applicationBaseName()
{
    return platform::applicationBaseName(QCoreApplication::applicationFilePath());
}

// Makes a folder that is missing, for its user alone (as the XDG base directories ask of
// the state folder).
void makeUserFolder(const QString &folder)
{
    if (QFileInfo::exists(folder))
        return;
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QtApplication::QtApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    , logFileBesideProgram(QStringLiteral("%1/%2.log").arg(QCoreApplication::applicationDirPath(), applicationBaseName()))
    , registryPath(QStringLiteral("HKEY_CURRENT_USER\\Software\\%1").arg(applicationBaseName()))
    , manualCloseOption(false)
{
    setObjectName(QStringLiteral("QtApplication"));
    loadSettings();
}

QtApplication::~QtApplication() = default;

bool QtApplication::manualClose() const
{
    return manualCloseOption;
}

void QtApplication::setManualClose(bool manualClose)
{
    manualCloseOption = manualClose;
}

QString QtApplication::logFile() const
{
    if (!logFilePath.isEmpty())
        return logFilePath;
    // A copy the user keeps in a folder of their own logs beside itself, as ever. An
    // installed program's folder belongs to the system (/usr/libexec/xscreensaver,
    // C:\Windows\System32), and the user who runs it finds the log in their own state folder.
    logFilePath = logFileBesideProgram;
    const QString stateFolder = platform::userStateFolder();
    if (!platform::canCreateFilesIn(QFileInfo(logFileBesideProgram).path()) && !stateFolder.isEmpty()) {
        const QString name = applicationBaseName();
        const QString folder = QStringLiteral("%1/%2").arg(stateFolder, name);
        makeUserFolder(stateFolder);
        makeUserFolder(folder);
        logFilePath = QStringLiteral("%1/%2.log").arg(folder, name);
    }
    return logFilePath;
}

void QtApplication::loadSettings()
{
    QScopedPointer<QSettings> settings(platform::openSettings(registryPath));
    manualCloseOption = settings->value(QLatin1String(manualCloseKey), QVariant(manualCloseOption)).toBool();
}

void QtApplication::saveSettings()
{
    // The settings object writes what is pending when it goes, before this returns.
    QScopedPointer<QSettings> settings(platform::openSettings(registryPath));
    settings->setValue(QLatin1String(manualCloseKey), QVariant(manualCloseOption));
}

QtApplication *QtApplication::instance()
{
    return static_cast<QtApplication *>(QCoreApplication::instance());
}
