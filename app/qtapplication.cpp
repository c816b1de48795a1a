#include "app/qtapplication.h"

#include "platform/appidentity.h"
#include "platform/powersource.h"
#include "platform/settingsstore.h"
#include "platform/statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLWidget>
#include <QScopedPointer>
#include <QSettings>
#include <QTimer>
#include <QVariant>

#include <cstdio>

namespace {

const char manualCloseKey[] = "ManualClose";
const char monitorsKey[] = "Monitors";
const char lightningKey[] = "Lightning";
const char frameRateKey[] = "FrameRate";

// A stored choice: nothing when the value is missing, not text, or text that reads as no
// choice; the caller's default holds then.
template <typename T>
std::optional<T> readChoice(const QSettings &settings, const char *key,
                            std::optional<T> (*read)(const QString &))
{
    const std::optional<QString> text = platform::storedText(settings.value(QLatin1String(key)));
    return text ? read(*text) : std::nullopt;
}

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
    // A copy the user keeps in a folder of their own logs beside itself. An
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

platform::Monitors QtApplication::monitors() const
{
    return forRun.monitors.value_or(stored.monitors.value_or(platform::defaultMonitors));
}

bool QtApplication::lightning() const
{
    return forRun.lightning.value_or(stored.lightning.value_or(platform::defaultLightning));
}

int QtApplication::frameRate() const
{
    return forRun.frameRate.value_or(stored.frameRate.value_or(platform::defaultFrameRate));
}

int QtApplication::drawingFrameRate() const
{
    const platform::PowerSource *power = followingPowerSource ? platform::PowerSource::instance() : nullptr;
    return power && power->onBattery() ? platform::batteryFrameRate(frameRate()) : frameRate();
}

void QtApplication::followDrawingFrameRate(QObject *receiver, const std::function<void(int)> &apply)
{
    apply(drawingFrameRate());
    connect(this, &QtApplication::powerSourceChanged, receiver, [this, apply] { apply(drawingFrameRate()); });
    if (!followingPowerSource)
        followPowerSourceAfterFirstFrame(receiver);
}

void QtApplication::followPowerSourceAfterFirstFrame(QObject *receiver)
{
    // Opening the system bus costs the start milliseconds (a thread of Qt DBus, the
    // connection), while the half rate on battery matters only over minutes: the first
    // frame comes first. Queued, so that the frame's swap has been handled before.
    if (auto *widget = qobject_cast<QOpenGLWidget *>(receiver)) {
        firstFrameWaits.append(connect(widget, &QOpenGLWidget::frameSwapped, this,
                                       &QtApplication::followPowerSource, Qt::QueuedConnection));
    } else {
        QTimer::singleShot(0, this, &QtApplication::followPowerSource);
    }
}

void QtApplication::followPowerSource()
{
    if (followingPowerSource)
        return;
    followingPowerSource = true;
    for (const QMetaObject::Connection &wait : qAsConst(firstFrameWaits))
        disconnect(wait);
    firstFrameWaits.clear();
    platform::PowerSource *power = platform::PowerSource::instance();
    if (!power)
        return;
    connect(power, &platform::PowerSource::changed, this, &QtApplication::powerSourceChanged);
    // What the system reported while the source was not followed (Windows answers at once).
    if (power->onBattery())
        emit powerSourceChanged();
}

void QtApplication::setMonitors(platform::Monitors monitors)
{
    stored.monitors = monitors;
    forRun.monitors.reset();
}

void QtApplication::setLightning(bool lightning)
{
    stored.lightning = lightning;
    forRun.lightning.reset();
}

void QtApplication::setFrameRate(int framesPerSecond)
{
    stored.frameRate = qBound(platform::lowestFrameRate, framesPerSecond, platform::highestFrameRate);
    forRun.frameRate.reset();
}

void QtApplication::setRunChoices(const platform::SkyChoices &choices)
{
    forRun = choices;
}

void QtApplication::loadSettings()
{
    QScopedPointer<QSettings> settings(platform::openSettings(registryPath));
    manualCloseOption = settings->value(QLatin1String(manualCloseKey), QVariant(manualCloseOption)).toBool();
    stored.monitors = readChoice(*settings, monitorsKey, &platform::readMonitors);
    stored.lightning = readChoice(*settings, lightningKey, &platform::readSwitch);
    stored.frameRate = readChoice(*settings, frameRateKey, &platform::readFrameRate);
}

void QtApplication::saveSettings()
{
    // The settings object writes what is pending when it goes, before this returns. The
    // choices are written as text, as the manual-close option is; one that was never
    // readable is written as its default, the value it had.
    QScopedPointer<QSettings> settings(platform::openSettings(registryPath));
    settings->setValue(QLatin1String(manualCloseKey), QVariant(manualCloseOption));
    settings->setValue(QLatin1String(monitorsKey),
                       platform::monitorsText(stored.monitors.value_or(platform::defaultMonitors)));
    settings->setValue(QLatin1String(lightningKey),
                       platform::switchText(stored.lightning.value_or(platform::defaultLightning)));
    settings->setValue(QLatin1String(frameRateKey),
                       QString::number(stored.frameRate.value_or(platform::defaultFrameRate)));
    settings->sync();
    // The user would otherwise never learn that the choice is lost: one line on standard
    // error, the way the program reports what stops it.
    if (settings->status() != QSettings::NoError) {
        std::fprintf(stderr, "%s: cannot save the settings in %s\n", qPrintable(applicationBaseName()),
                     qPrintable(QDir::toNativeSeparators(settings->fileName())));
        std::fflush(stderr);
    }
}

QtApplication *QtApplication::instance()
{
    return static_cast<QtApplication *>(QCoreApplication::instance());
}
