#include "nivoratest.h"
#include "samplesdrawn.h"

#include "dialogs/qtdialogabout.h"
#include "platform/appidentity.h"
#include "platform/displaypower.h"
#include "platform/statefolder.h"
#include "render/qtnivora.h"
#include "windows/preview.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include <cstring>
#include <functional>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// The settings Windows reports in WM_POWERBROADCAST: the console display state (a DWORD,
// 0 off, 1 on, 2 dimmed) and, for one that is no concern of the displays, the power source.
const GUID consoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
const GUID powerSource = {0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};

// Delivers a power setting's new value to a window the way Windows reports it to a
// window registered with RegisterPowerSettingNotification.
void reportPowerSetting(quintptr window, const GUID &setting, DWORD value)
{
    alignas(POWERBROADCAST_SETTING) unsigned char message[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
    auto *report = reinterpret_cast<POWERBROADCAST_SETTING *>(message);
    report->PowerSetting = setting;
    report->DataLength = sizeof value;
    std::memcpy(report->Data, &value, sizeof value);
    SendMessageW(reinterpret_cast<HWND>(window), WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(report));
}

bool isMessageOnlyWindow(quintptr window)
{
    HWND found = nullptr;
    while ((found = FindWindowExW(HWND_MESSAGE, found, nullptr, nullptr))) {
        if (found == reinterpret_cast<HWND>(window))
            return true;
    }
    return false;
}

// The render widget, counting the paints that drew anything.
class DrawCountingNivora : public QtNivora
{
public:
    DrawCountingNivora()
        : QtNivora(nullptr, Qt::WindowFlags())
    {
    }

    int drawn = 0;

protected:
    void paintGL() override
    {
        if (samplesDrawn([this] { QtNivora::paintGL(); }))
            ++drawn;
    }
};

} // namespace

namespace {

// Runs the application's event loop around one action until the loop is ended through
// QCoreApplication::quit() (true), or for at most `timeout` ms (false).
bool quitsWithin(int timeout, const std::function<void()> &action)
{
    QObject guard; // a pending fallback must not outlive this call
    QTimer::singleShot(0, &guard, action);
    QTimer::singleShot(timeout, &guard, [] { QCoreApplication::exit(1); });
    return QCoreApplication::exec() == 0;
}

// The key=value lines a helper has printed so far.
QMap<QString, QString> keyValues(const QByteArray &output)
{
    QMap<QString, QString> values;
    for (const QString &line : QString::fromLocal8Bit(output).split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).trimmed());
    }
    return values;
}

} // namespace

// The Windows side of the application object, of the machine summary and of the preview's
// host: the option in the real registry (under Wine, Wine's registry), the about dialog's
// rows against the figures a plain Win32 program reads for itself, and the preview's end
// when a host window of another process is destroyed.
class tst_WinPlatform : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void staticPluginsRegistered();
    void namesFollowProgramFile();
    void missingValueKeepsOption();
    void storedValue_data();
    void storedValue();
    void saveWritesStringTrueOrFalse();
    void setManualCloseAloneWritesNothing();
    void choicesInRegistry_data();
    void choicesInRegistry();
    void choicesSavedAsStrings();
    void aboutRowsShowWhatWindowsReports();
    void previewEndsAsItsHostIsDestroyed();
    void settingsDialogBelongsToPage_data();
    void settingsDialogBelongsToPage();
    void paintsFollowConsoleDisplayState();

private:
    bool programKeyExisted = false;
    static QString registryPath();
    static void clearKey();
    static DWORD registryType(const QString &name);
    static QMap<QString, QString> machineFromHelper();
};

QString tst_WinPlatform::registryPath()
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\tst_winplatform");
}

void tst_WinPlatform::clearKey()
{
    QSettings settings(registryPath(), QSettings::NativeFormat);
    settings.clear();
    settings.sync();
}

// The type of a value under the suite's key, as Windows stores it (REG_SZ, REG_DWORD...);
// REG_NONE when it is not there.
DWORD tst_WinPlatform::registryType(const QString &name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\tst_winplatform", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return REG_NONE;
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key, reinterpret_cast<const wchar_t *>(name.utf16()), nullptr, &type, nullptr, nullptr)
        != ERROR_SUCCESS)
        type = REG_NONE;
    RegCloseKey(key);
    return type;
}

// What the helper prints, as key=value lines.
QMap<QString, QString> tst_WinPlatform::machineFromHelper()
{
    QMap<QString, QString> values;
    const QString helper = qEnvironmentVariable("NIVORA_HOSTHELPER");
    if (helper.isEmpty())
        return values;
    QProcess process;
    process.start(helper, {QStringLiteral("machine")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return values;
    const QStringList lines = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).trimmed());
    }
    return values;
}

void tst_WinPlatform::initTestCase()
{
    programKeyExisted = QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat)
                            .childGroups()
                            .contains(QStringLiteral("Nivora"));
}

void tst_WinPlatform::init()
{
    clearKey();
    QtApplication *app = QtApplication::instance();
    app->setRunChoices({});
    app->loadSettings();
    app->setManualClose(false);
}

void tst_WinPlatform::cleanupTestCase()
{
    QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    software.remove(QStringLiteral("tst_winplatform"));
    // The program's settings dialog saves its option when it closes.
    if (!programKeyExisted)
        software.remove(QStringLiteral("Nivora"));
}

// Qt is linked statically: the Windows integration, the Windows Vista style and the
// image readers this Qt has are there without any plug-in folder.
void tst_WinPlatform::staticPluginsRegistered()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("windowsvista"));
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const char *format : {"png", "gif", "ico", "jpeg"})
        QVERIFY2(formats.contains(format), format);
}

void tst_WinPlatform::namesFollowProgramFile()
{
    QtApplication *app = QtApplication::instance();
    // On Windows Qt's own default name is the file name up to its first dot; ours agrees.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_winplatform"));
    QCOMPARE(platform::applicationBaseName(QCoreApplication::applicationFilePath()), QStringLiteral("tst_winplatform"));
    QCOMPARE(app->logFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/tst_winplatform.log"));
    QVERIFY2(!app->logFile().contains(QLatin1Char('\\')), qPrintable(app->logFile()));
    // Where the log goes when the program's folder takes no file: the folder that Windows
    // also hands to programs as LOCALAPPDATA, in Qt's form.
    const QString localAppData = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
    QVERIFY(!localAppData.isEmpty());
    QCOMPARE(platform::userStateFolder().toLower(), localAppData.toLower());
}

void tst_WinPlatform::missingValueKeepsOption()
{
    QtApplication *app = QtApplication::instance();
    app->loadSettings();
    QCOMPARE(app->manualClose(), false);
    app->setManualClose(true);
    app->loadSettings();
    QCOMPARE(app->manualClose(), true);

    QSettings(registryPath(), QSettings::NativeFormat).setValue(QStringLiteral("SomethingElse"), QStringLiteral("false"));
    app->loadSettings();
    QCOMPARE(app->manualClose(), true);
}

void tst_WinPlatform::storedValue_data()
{
    QTest::addColumn<QVariant>("stored"); // strings become REG_SZ, integers REG_DWORD
    QTest::addColumn<bool>("expected");

    QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
    QTest::newRow("FALSE") << QVariant(QStringLiteral("FALSE")) << false;
    QTest::newRow("0 as text") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("yes") << QVariant(QStringLiteral("yes")) << true;
    QTest::newRow("no is still a text") << QVariant(QStringLiteral("no")) << true;
    QTest::newRow("number 0") << QVariant(0) << false;
    QTest::newRow("number 7") << QVariant(7) << true;
}

void tst_WinPlatform::storedValue()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);

    QSettings(registryPath(), QSettings::NativeFormat).setValue(QStringLiteral("ManualClose"), stored);
    QtApplication *app = QtApplication::instance();
    app->setManualClose(!expected);
    app->loadSettings();
    QCOMPARE(app->manualClose(), expected);
}

void tst_WinPlatform::saveWritesStringTrueOrFalse()
{
    QtApplication *app = QtApplication::instance();
    for (const bool option : {true, false}) {
        app->setManualClose(option);
        app->saveSettings();
        // In the registry by the time saveSettings returns, as a string value.
        const QVariant written = QSettings(registryPath(), QSettings::NativeFormat).value(QStringLiteral("ManualClose"));
        QCOMPARE(written.userType(), int(QMetaType::QString));
        QCOMPARE(written.toString(), option ? QStringLiteral("true") : QStringLiteral("false"));

        app->setManualClose(!option);
        app->loadSettings();
        QCOMPARE(app->manualClose(), option);
    }
}

void tst_WinPlatform::setManualCloseAloneWritesNothing()
{
    QtApplication *app = QtApplication::instance();
    app->setManualClose(true);
    QVERIFY(!QSettings(registryPath(), QSettings::NativeFormat).contains(QStringLiteral("ManualClose")));
}

// The choices of the sky are REG_SZ text like the option; a text that reads as no choice,
// and a value of another type (a DWORD, a multi-string), give the default, and loading
// leaves the value as it is.
void tst_WinPlatform::choicesInRegistry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored"); // strings become REG_SZ, integers REG_DWORD, lists REG_MULTI_SZ
    QTest::addColumn<DWORD>("type");
    QTest::addColumn<QString>("expected"); // the choice in force, in its stored spelling

    const auto text = [](const char *value) { return QVariant(QString::fromLatin1(value)); };
    QTest::newRow("Monitors Span") << "Monitors" << text("Span") << DWORD(REG_SZ) << "Span";
    QTest::newRow("Monitors span") << "Monitors" << text("span") << DWORD(REG_SZ) << "Span";
    QTest::newRow("Monitors PRIMARY") << "Monitors" << text("PRIMARY") << DWORD(REG_SZ) << "Primary";
    QTest::newRow("Monitors diagonal") << "Monitors" << text("diagonal") << DWORD(REG_SZ) << "Each";
    QTest::newRow("Monitors DWORD 1") << "Monitors" << QVariant(1) << DWORD(REG_DWORD) << "Each";
    QTest::newRow("Monitors multi-string Span") << "Monitors" << QVariant(QStringList{"Span"})
                                                << DWORD(REG_MULTI_SZ) << "Each";
    QTest::newRow("Lightning false") << "Lightning" << text("false") << DWORD(REG_SZ) << "false";
    QTest::newRow("Lightning FALSE") << "Lightning" << text("FALSE") << DWORD(REG_SZ) << "false";
    QTest::newRow("Lightning yes") << "Lightning" << text("yes") << DWORD(REG_SZ) << "true";
    QTest::newRow("Lightning DWORD 0") << "Lightning" << QVariant(0) << DWORD(REG_DWORD) << "true";
    QTest::newRow("FrameRate 30") << "FrameRate" << text("30") << DWORD(REG_SZ) << "30";
    QTest::newRow("FrameRate \" 30 \"") << "FrameRate" << text(" 30 ") << DWORD(REG_SZ) << "30";
    QTest::newRow("FrameRate 5") << "FrameRate" << text("5") << DWORD(REG_SZ) << "5";
    QTest::newRow("FrameRate 0") << "FrameRate" << text("0") << DWORD(REG_SZ) << "40";
    QTest::newRow("FrameRate 41") << "FrameRate" << text("41") << DWORD(REG_SZ) << "40";
    QTest::newRow("FrameRate 1e9") << "FrameRate" << text("1e9") << DWORD(REG_SZ) << "40";
    QTest::newRow("FrameRate DWORD 30") << "FrameRate" << QVariant(30) << DWORD(REG_DWORD) << "40";
    QTest::newRow("FrameRate DWORD 10") << "FrameRate" << QVariant(10) << DWORD(REG_DWORD) << "40";
    QTest::newRow("FrameRate multi-string 30 20") << "FrameRate" << QVariant(QStringList{"30", "20"})
                                                  << DWORD(REG_MULTI_SZ) << "40";
}

void tst_WinPlatform::choicesInRegistry()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    QFETCH(DWORD, type);
    QFETCH(QString, expected);

    QSettings(registryPath(), QSettings::NativeFormat).setValue(name, stored);
    QCOMPARE(registryType(name), type);
    QtApplication *app = QtApplication::instance();
    app->setRunChoices({});
    // Values in memory other than the expected ones: loading must replace them.
    app->setMonitors(expected == QLatin1String("Span") ? platform::Monitors::Primary : platform::Monitors::Span);
    app->setLightning(expected != QLatin1String("true"));
    app->setFrameRate(expected == QLatin1String("17") ? 18 : 17);
    app->loadSettings();

    QString inForce;
    if (name == QLatin1String("Monitors"))
        inForce = platform::monitorsText(app->monitors());
    else if (name == QLatin1String("Lightning"))
        inForce = platform::switchText(app->lightning());
    else
        inForce = QString::number(app->frameRate());
    QCOMPARE(inForce, expected);
    // Nothing was written.
    QCOMPARE(registryType(name), type);
    QCOMPARE(QSettings(registryPath(), QSettings::NativeFormat).value(name), stored);
    QCOMPARE(QSettings(registryPath(), QSettings::NativeFormat).allKeys(), QStringList{name});
}

// Saved as REG_SZ text beside the option, and read back.
void tst_WinPlatform::choicesSavedAsStrings()
{
    QtApplication *app = QtApplication::instance();
    app->setRunChoices({});
    app->setManualClose(true);
    app->setMonitors(platform::Monitors::Span);
    app->setLightning(false);
    app->setFrameRate(30);
    app->saveSettings();

    const QSettings settings(registryPath(), QSettings::NativeFormat);
    const QList<QPair<QString, QString>> written{{"ManualClose", "true"}, {"Monitors", "Span"},
                                                 {"Lightning", "false"}, {"FrameRate", "30"}};
    for (const auto &value : written) {
        QCOMPARE(registryType(value.first), DWORD(REG_SZ));
        QCOMPARE(settings.value(value.first).toString(), value.second);
    }

    app->setMonitors(platform::Monitors::Each);
    app->setLightning(true);
    app->setFrameRate(40);
    app->loadSettings();
    QCOMPARE(app->monitors(), platform::Monitors::Span);
    QCOMPARE(app->lightning(), false);
    QCOMPARE(app->frameRate(), 30);
}

void tst_WinPlatform::aboutRowsShowWhatWindowsReports()
{
    const QMap<QString, QString> machine = machineFromHelper();
    QVERIFY2(machine.contains(QStringLiteral("ram")), "NIVORA_HOSTHELPER must name the built nivora_hosthelper.exe");
    QVERIFY2(machine.value(QStringLiteral("installed_kb")).toULongLong() > 0, "Windows reported no installed memory");

    QtDialogAbout dialog(nullptr);
    QCOMPARE(dialog.memory(), machine.value(QStringLiteral("ram")));
    QCOMPARE(dialog.processorSpeed(), machine.value(QStringLiteral("clock")));
    if (!machine.value(QStringLiteral("processor")).isEmpty())
        QCOMPARE(dialog.processorName(), machine.value(QStringLiteral("processor")));

    // And the rows the dialog shows carry exactly those texts.
    auto *layout = qobject_cast<QFormLayout *>(dialog.layout());
    QVERIFY(layout);
    QMap<QString, QString> rows;
    for (int row = 0; row < layout->rowCount(); ++row) {
        QLayoutItem *label = layout->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *field = layout->itemAt(row, QFormLayout::FieldRole);
        auto *labelWidget = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
        auto *fieldWidget = field ? qobject_cast<QLabel *>(field->widget()) : nullptr;
        if (labelWidget && fieldWidget)
            rows.insert(labelWidget->text(), fieldWidget->text());
    }
    QCOMPARE(rows.value(QStringLiteral("RAM:")), machine.value(QStringLiteral("ram")));
    QVERIFY2(rows.value(QStringLiteral("CPU:")).endsWith(machine.value(QStringLiteral("clock"))),
             qPrintable(rows.value(QStringLiteral("CPU:"))));
}

// The host is a window of another process (the helper's), as the control panel's preview
// area is. Windows tells no other process when a window goes, but our window inside it
// goes down with it and receives WM_DESTROY: the preview ends on that message, not at its
// check once a second. With the check stopped, only the message can end the loop.
void tst_WinPlatform::previewEndsAsItsHostIsDestroyed()
{
    const QString helperPath = qEnvironmentVariable("NIVORA_HOSTHELPER");
    QVERIFY2(!helperPath.isEmpty(), "NIVORA_HOSTHELPER must name the built nivora_hosthelper.exe");
    QProcess helper;
    QByteArray output;
    connect(&helper, &QProcess::readyReadStandardOutput, &helper, [&] { output += helper.readAllStandardOutput(); });
    // A host of 157x93 for at most a minute; "destroy" on its input ends it earlier.
    helper.start(helperPath, {QStringLiteral("host"), QStringLiteral("157"), QStringLiteral("93"),
                              QStringLiteral("60000"), QStringLiteral("60000")});
    QVERIFY(helper.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(keyValues(output).contains(QStringLiteral("host_screen")), 30000);
    const quintptr host = keyValues(output).value(QStringLiteral("host")).toULongLong();
    QVERIFY(host);
    qint64 closedAt = 0;
    {
        Preview preview(host);
        preview.show();
        // The helper has found our window in the host, at the host's size.
        QTRY_VERIFY_WITH_TIMEOUT(keyValues(output).contains(QStringLiteral("child_style")), 30000);
        for (QTimer *timer : preview.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
            timer->stop();
        // Qt's own word on the message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^External WM_DESTROY received for ")));
        QVERIFY(quitsWithin(10000, [&] { helper.write("destroy\n"); }));
        closedAt = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(!preview.isVisible());
    }
    QVERIFY(helper.state() == QProcess::NotRunning || helper.waitForFinished(30000));
    const QMap<QString, QString> report = keyValues(output);
    QVERIFY2(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0,
             qPrintable(QString::fromLocal8Bit(output)));
    QCOMPARE(report.value(QStringLiteral("child_size")), QStringLiteral("157x93"));
    // Both clocks are the wall clock of this machine.
    const qint64 destroyedAt = report.value(QStringLiteral("host_destroyed_at")).toLongLong();
    QVERIFY(destroyedAt > 0);
    qInfo("the preview closed %lld ms after the host was destroyed", closedAt - destroyedAt);
}

// The Windows settings page starts the program with /c:HANDLE, naming its own window (here
// the helper's, in another process, as the page is). The dialog is then owned by the page
// (the relation GetWindow reports), centred over it, and the page is disabled while the
// dialog is up; Escape still closes the dialog, the program ends with 0, and the page is
// enabled again. /c alone, /c:0 and a handle that is no window leave the dialog on its own
// and the page alone.
void tst_WinPlatform::settingsDialogBelongsToPage_data()
{
    QTest::addColumn<QString>("argument"); // %page and %gone: the helper's handles
    QTest::addColumn<bool>("owned");

    QTest::newRow("/c:page") << "/c:%page" << true;
    QTest::newRow("/c alone") << "/c" << false;
    QTest::newRow("/c:0") << "/c:0" << false;
    QTest::newRow("/c:a handle that is no window") << "/c:%gone" << false;
}

void tst_WinPlatform::settingsDialogBelongsToPage()
{
    QFETCH(QString, argument);
    QFETCH(bool, owned);

    const QString helperPath = qEnvironmentVariable("NIVORA_HOSTHELPER");
    QVERIFY2(!helperPath.isEmpty(), "NIVORA_HOSTHELPER must name the built nivora_hosthelper.exe");
    const QString binary = qEnvironmentVariable("NIVORA_BINARY");
    QVERIFY2(QFile::exists(binary), "NIVORA_BINARY must name the built Nivora.scr");
    QProcess helper;
    QByteArray output;
    connect(&helper, &QProcess::readyReadStandardOutput, &helper, [&] { output += helper.readAllStandardOutput(); });
    // A page of 640x480 at (600, 260), for at most two minutes; "destroy" ends it earlier.
    helper.start(helperPath, {QStringLiteral("page"), QStringLiteral("600"), QStringLiteral("260"),
                              QStringLiteral("640"), QStringLiteral("480"), QStringLiteral("120000")});
    QVERIFY(helper.waitForStarted(30000));
    const auto endHelper = qScopeGuard([&helper] {
        helper.write("destroy\n");
        if (!helper.waitForFinished(30000))
            helper.kill();
    });
    QTRY_VERIFY_WITH_TIMEOUT(keyValues(output).contains(QStringLiteral("gone")), 30000);
    const HWND page = reinterpret_cast<HWND>(quintptr(keyValues(output).value(QStringLiteral("page")).toULongLong()));
    const QString gone = keyValues(output).value(QStringLiteral("gone"));
    QVERIFY(IsWindow(page));
    QVERIFY(!IsWindow(reinterpret_cast<HWND>(quintptr(gone.toULongLong()))));
    argument.replace(QLatin1String("%page"), QString::number(quintptr(page)));
    argument.replace(QLatin1String("%gone"), gone);

    QProcess program;
    program.start(binary, {argument});
    QVERIFY(program.waitForStarted(30000));
    const auto stopProgram = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(30000);
        }
    });
    // The dialog: the program's largest visible top-level window.
    HWND dialog = nullptr;
    const auto findDialog = [&] {
        struct Search
        {
            DWORD process;
            HWND found;
            LONG area;
        } search = {DWORD(program.processId()), nullptr, 0};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto *s = reinterpret_cast<Search *>(data);
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                RECT rect = {0, 0, 0, 0};
                if (process == s->process && IsWindowVisible(window) && GetWindowRect(window, &rect)) {
                    const LONG area = (rect.right - rect.left) * (rect.bottom - rect.top);
                    if (rect.right - rect.left > 100 && area > s->area) {
                        s->found = window;
                        s->area = area;
                    }
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        dialog = search.found;
        return dialog != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(findDialog(), 60000);

    RECT pageRect = {0, 0, 0, 0};
    RECT dialogRect = {0, 0, 0, 0};
    GetWindowRect(page, &pageRect);
    GetWindowRect(dialog, &dialogRect);
    const QPoint pageCentre((pageRect.left + pageRect.right) / 2, (pageRect.top + pageRect.bottom) / 2);
    const QPoint dialogCentre((dialogRect.left + dialogRect.right) / 2, (dialogRect.top + dialogRect.bottom) / 2);
    const HWND owner = GetWindow(dialog, GW_OWNER);
    const bool pageEnabled = IsWindowEnabled(page);
    qInfo("%s: GetWindow(dialog 0x%llx, GW_OWNER) = 0x%llx, page 0x%llx; page enabled: %d; "
          "dialog centre (%d, %d), page centre (%d, %d)",
          qPrintable(argument), static_cast<unsigned long long>(quintptr(dialog)),
          static_cast<unsigned long long>(quintptr(owner)), static_cast<unsigned long long>(quintptr(page)),
          pageEnabled ? 1 : 0, dialogCentre.x(), dialogCentre.y(), pageCentre.x(), pageCentre.y());
    if (owned) {
        QCOMPARE(quintptr(owner), quintptr(page));
        QVERIFY2(!pageEnabled, "the page stays usable under the dialog");
        // Centred: the halves of odd sizes may round apart by a pixel.
        QVERIFY2((dialogCentre - pageCentre).manhattanLength() <= 2, "the dialog is not centred over the page");
    } else {
        QCOMPARE(quintptr(owner), quintptr(0));
        QVERIFY(pageEnabled);
    }

    // Escape on the keyboard, with the dialog in front, until the program ends (a key that
    // comes before the dialog is active is lost).
    for (int attempt = 0; attempt < 4 && program.state() != QProcess::NotRunning; ++attempt) {
        SetForegroundWindow(dialog);
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        program.waitForFinished(5000);
    }
    QVERIFY2(program.state() == QProcess::NotRunning, "Escape did not close the dialog");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(IsWindowEnabled(page), "the page was not given back");
    // Enabled before the dialog went, so that it became the active window again.
    if (owned)
        QCOMPARE(quintptr(GetForegroundWindow()), quintptr(page));

    // Disabled once and enabled once, or left alone.
    helper.write("destroy\n");
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(keyValues(output).value(QStringLiteral("page_enable_messages")), owned ? QStringLiteral("2") : QStringLiteral("0"));
}

// The window the platform layer registered for the console display state is a
// message-only window of this process. Told there that the displays are off, the render
// widget stops drawing and its repaint timer; dimmed and on, it draws again.
void tst_WinPlatform::paintsFollowConsoleDisplayState()
{
    platform::DisplayPower *power = platform::DisplayPower::instance();
    QVERIFY(power);
    const quintptr window = power->reportWindow();
    QVERIFY(window);
    QVERIFY(isMessageOnlyWindow(window));

    DrawCountingNivora widget;
    widget.resize(160, 90);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY_WITH_TIMEOUT(widget.drawn >= 3, 20000);
    const auto repaintTimers = [&widget] { return QAbstractEventDispatcher::instance()->registeredTimers(&widget).size(); };
    QCOMPARE(repaintTimers(), 1);

    reportPowerSetting(window, powerSource, 0);
    QCOMPARE(power->state(), platform::DisplayPower::On);

    for (const DWORD awake : {DWORD(2), DWORD(1)}) {
        reportPowerSetting(window, consoleDisplayState, 0);
        QCOMPARE(power->state(), platform::DisplayPower::Off);
        QCOMPARE(repaintTimers(), 0);
        // What does not come can only be seen by waiting.
        const int drawn = widget.drawn;
        QTest::qWait(1500);
        QCOMPARE(widget.drawn, drawn);

        reportPowerSetting(window, consoleDisplayState, awake);
        QCOMPARE(power->state(), awake == 2 ? platform::DisplayPower::Dimmed : platform::DisplayPower::On);
        QCOMPARE(repaintTimers(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(widget.drawn >= drawn + 3, 20000);
    }
}

NIVORA_TEST_MAIN(tst_WinPlatform)
#include "tst_winplatform.moc"
