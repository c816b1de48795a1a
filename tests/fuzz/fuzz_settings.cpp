// The settings file as the application object reads it: whatever bytes the file holds,
// loading gives defined settings (the option, a monitor mode of the three, a frame rate from
// 5 to 40) and leaves the file as it was, and settings saved over that file read back as
// saved.
#include "fuzzinput.h"
#include "app/qtapplication.h"
#include "platform/appidentity.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QDateTime>

#include <cstdlib>

namespace {

QtApplication *application = nullptr;
QString settingsFile;

// The settings facility caches a file and reads it again only when its size or time
// stamp changed; every input gets a time stamp of its own so that each one is read.
void stampFile(QFile &file)
{
    static qint64 stamp = 1000000000;
    file.flush();
    file.setFileTime(QDateTime::fromSecsSinceEpoch(++stamp), QFileDevice::FileModificationTime);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static QTemporaryDir config(QDir::tempPath() + QStringLiteral("/nivora-fuzz-settings.XXXXXX"));
    if (!config.isValid())
        std::abort();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char *argv[] = {name, nullptr};
    // Kept for the whole run; the process ends without tearing it down.
    application = new QtApplication(argc, argv);
    settingsFile = config.path() + QStringLiteral("/Software/")
        + platform::applicationBaseName(QCoreApplication::applicationFilePath()) + QStringLiteral(".conf");
    QDir().mkpath(config.path() + QStringLiteral("/Software"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    {
        QFile file(settingsFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(fuzzBytes(data, size));
        stampFile(file);
    }

    application->setRunChoices({});
    application->setManualClose(false);
    application->loadSettings();
    const bool loaded = application->manualClose();
    const platform::Monitors monitors = application->monitors();
    const bool lightning = application->lightning();
    const int frameRate = application->frameRate();
    if (monitors != platform::Monitors::Each && monitors != platform::Monitors::Span
        && monitors != platform::Monitors::Primary)
        std::abort();
    if (frameRate < platform::lowestFrameRate || frameRate > platform::highestFrameRate)
        std::abort();
    // Loading writes nothing.
    {
        QFile file(settingsFile);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != fuzzBytes(data, size))
            std::abort();
    }

    // Saving other values over the file and loading again must give those values.
    const platform::Monitors otherMonitors =
        monitors == platform::Monitors::Each ? platform::Monitors::Span
        : monitors == platform::Monitors::Span ? platform::Monitors::Primary : platform::Monitors::Each;
    const int otherFrameRate = frameRate == platform::highestFrameRate ? platform::lowestFrameRate : frameRate + 1;
    application->setManualClose(!loaded);
    application->setMonitors(otherMonitors);
    application->setLightning(!lightning);
    application->setFrameRate(otherFrameRate);
    application->saveSettings();
    application->setManualClose(loaded);
    application->setMonitors(monitors);
    application->setLightning(lightning);
    application->setFrameRate(frameRate);
    application->loadSettings();
    if (application->manualClose() == loaded || application->monitors() != otherMonitors
        || application->lightning() == lightning || application->frameRate() != otherFrameRate)
        std::abort();
    return 0;
}
