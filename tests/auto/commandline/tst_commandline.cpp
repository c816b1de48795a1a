#include "platform/commandline.h"

#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using platform::HostConventions;
using platform::Information;
using platform::Mode;

Q_DECLARE_METATYPE(platform::Mode)
Q_DECLARE_METATYPE(platform::HostConventions)
Q_DECLARE_METATYPE(platform::Information)

namespace {

// The program path every argument list starts with.
const QString programPath = QStringLiteral("C:/Savers/Nivora.scr");

// In the tables: XSCREENSAVER_WINDOW is not set.
const QString unset = QStringLiteral("(unset)");

std::optional<QString> environmentValue(const QString &text)
{
    return text == unset ? std::nullopt : std::optional<QString>(text);
}

} // namespace

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void selectMode_data();
    void selectMode();
    void hostHandle_data();
    void hostHandle();
    void xWindowId_data();
    void xWindowId();
    // Under either conventions, with or without XSCREENSAVER_WINDOW, every command line of
    // the selectMode table reads as that table says.
    void readCommandLineKeepsTheModes_data();
    void readCommandLineKeepsTheModes();
    void readCommandLine_data();
    void readCommandLine();
    void readInformationRequest_data();
    void readInformationRequest();
    void settingsOwner_data();
    void settingsOwner();
    void skyOptions_data();
    void skyOptions();
    void badSkyOption_data();
    void badSkyOption();
    void windowsIgnoresSkyOptions_data();
    void windowsIgnoresSkyOptions();
#ifndef Q_OS_WIN
    void programRejectsBadSkyOption_data();
    void programRejectsBadSkyOption();
#endif
};

void tst_CommandLine::selectMode_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<Mode>("mode");

    QTest::newRow("/s") << QStringList{"/s"} << Mode::FullScreen;
    QTest::newRow("/S") << QStringList{"/S"} << Mode::FullScreen;
    QTest::newRow("-s") << QStringList{"-s"} << Mode::FullScreen;
    QTest::newRow("xs") << QStringList{"xs"} << Mode::FullScreen;
    QTest::newRow("/screen") << QStringList{"/screen"} << Mode::FullScreen;
    QTest::newRow("/sabc") << QStringList{"/sabc"} << Mode::FullScreen;
    QTest::newRow("/s extra") << QStringList{"/s", "extra"} << Mode::Configuration;
    QTest::newRow("s alone") << QStringList{"s"} << Mode::Configuration;
    QTest::newRow("first character never read") << QStringList{"ps"} << Mode::FullScreen;

    QTest::newRow("/p 1234") << QStringList{"/p", "1234"} << Mode::Preview;
    QTest::newRow("/P 1234") << QStringList{"/P", "1234"} << Mode::Preview;
    QTest::newRow("-p 1234") << QStringList{"-p", "1234"} << Mode::Preview;
    QTest::newRow("/p:1234 5") << QStringList{"/p:1234", "5"} << Mode::Preview;
    QTest::newRow("/p abc") << QStringList{"/p", "abc"} << Mode::Preview;
    QTest::newRow("/p 1 2 3") << QStringList{"/p", "1", "2", "3"} << Mode::Preview;
    QTest::newRow("/p alone") << QStringList{"/p"} << Mode::Configuration;
    QTest::newRow("/p:1234 alone") << QStringList{"/p:1234"} << Mode::Configuration;

    QTest::newRow("/c") << QStringList{"/c"} << Mode::Configuration;
    QTest::newRow("/c:4242") << QStringList{"/c:4242"} << Mode::Configuration;
    QTest::newRow("/c 1234") << QStringList{"/c", "1234"} << Mode::Configuration;
    QTest::newRow("/a") << QStringList{"/a"} << Mode::Configuration;
    QTest::newRow("one character") << QStringList{"s"} << Mode::Configuration;
    QTest::newRow("empty argument") << QStringList{""} << Mode::Configuration;
    QTest::newRow("none") << QStringList{} << Mode::Configuration;
    // Lower-casing with Unicode rules must not turn other characters into s or p.
    QTest::newRow("/\u017F (long s)") << QStringList{QString::fromUtf8("/\u017F")} << Mode::Configuration;
    QTest::newRow("/\u0130 p") << QStringList{QString::fromUtf8("/\u0130"), "1"} << Mode::Configuration;
}

void tst_CommandLine::selectMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    arguments.prepend(programPath);
    QCOMPARE(platform::selectMode(arguments), mode);
}

void tst_CommandLine::hostHandle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("handle");

    QTest::newRow("decimal") << "1234" << quint64(1234);
    QTest::newRow("zero") << "0" << quint64(0);
    QTest::newRow("leading zeros") << "00042" << quint64(42);
    QTest::newRow("not a number") << "abc" << quint64(0);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("hexadecimal is not decimal") << "0x10" << quint64(0);
    QTest::newRow("negative") << "-5" << quint64(0);
    QTest::newRow("trailing junk") << "12ab" << quint64(0);
    QTest::newRow("largest 32-bit, no sign extension") << "4294967295" << quint64(4294967295u);
    QTest::newRow("2^31 stays positive") << "2147483648" << quint64(2147483648u);
    QTest::newRow("one more than 32 bits") << "4294967296" << quint64(0);
    QTest::newRow("far too long") << "99999999999999999999999" << quint64(0);
}

void tst_CommandLine::hostHandle()
{
    QFETCH(QString, text);
    QFETCH(quint64, handle);
    QCOMPARE(quint64(platform::hostHandle(text)), handle);
}

void tst_CommandLine::xWindowId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("id");

    QTest::newRow("hexadecimal") << "0x1a00007" << quint64(0x1a00007);
    QTest::newRow("upper-case prefix and digits") << "0X1A00007" << quint64(0x1a00007);
    QTest::newRow("decimal") << "27262983" << quint64(27262983);
    QTest::newRow("leading zeros") << "0x0001a00007" << quint64(0x1a00007);
    QTest::newRow("decimal leading zeros") << "00042" << quint64(42);
    QTest::newRow("largest X id") << "0x1fffffff" << quint64(0x1fffffff);
    QTest::newRow("largest X id, decimal") << "536870911" << quint64(0x1fffffff);
    QTest::newRow("one beyond 29 bits") << "0x20000000" << quint64(0);
    QTest::newRow("one beyond 29 bits, decimal") << "536870912" << quint64(0);
    QTest::newRow("all 32 bits") << "0xffffffff" << quint64(0);
    QTest::newRow("overflow") << "0x10000000000000001a00007" << quint64(0);
    QTest::newRow("decimal overflow") << "18446744073736814599" << quint64(0);
    QTest::newRow("zero") << "0" << quint64(0);
    QTest::newRow("hexadecimal zero") << "0x0" << quint64(0);
    QTest::newRow("prefix alone") << "0x" << quint64(0);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("negative") << "-5" << quint64(0);
    QTest::newRow("negative hexadecimal") << "-0x5" << quint64(0);
    QTest::newRow("plus sign") << "+5" << quint64(0);
    QTest::newRow("hexadecimal digits without prefix") << "1a00007" << quint64(0);
    QTest::newRow("trailing junk") << "0x1a00007z" << quint64(0);
    QTest::newRow("decimal point") << "12.0" << quint64(0);
    QTest::newRow("leading space") << " 0x1a00007" << quint64(0);
    QTest::newRow("trailing newline") << "0x1a00007\n" << quint64(0);
    QTest::newRow("not a number") << "window" << quint64(0);
    QTest::newRow("prefix twice") << "0x0x10" << quint64(0);
    QTest::newRow("other digits (Arabic-Indic three)") << QString(QChar(0x0663)) << quint64(0);
    QTest::newRow("full-width digit") << QString(QChar(0xff11)) << quint64(0);
}

void tst_CommandLine::xWindowId()
{
    QFETCH(QString, text);
    QFETCH(quint64, id);
    QCOMPARE(quint64(platform::xWindowId(text)), id);
}

void tst_CommandLine::readCommandLineKeepsTheModes_data()
{
    selectMode_data();
}

void tst_CommandLine::readCommandLineKeepsTheModes()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    arguments.prepend(programPath);
    for (const HostConventions conventions : {HostConventions::Windows, HostConventions::WindowsAndX11}) {
        for (const QString &environment : {unset, QStringLiteral("0x1a00007")}) {
            const platform::CommandLine line =
                platform::readCommandLine(arguments, environmentValue(environment), conventions);
            QCOMPARE(line.mode, mode);
            QCOMPARE(quint64(line.host), mode == Mode::Preview ? quint64(platform::hostHandle(arguments.at(2))) : 0);
            QVERIFY(line.hostSource.isEmpty());
            QVERIFY(line.problem.isEmpty());
        }
    }
}

void tst_CommandLine::readCommandLine_data()
{
    QTest::addColumn<HostConventions>("conventions");
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<QString>("environment"); // XSCREENSAVER_WINDOW
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<quint64>("host");
    QTest::addColumn<QString>("problem"); // what the line for the user says; empty for none

    const HostConventions x11 = HostConventions::WindowsAndX11;
    const HostConventions windows = HostConventions::Windows;
    const quint64 window = 0x1a00007;

    QTest::newRow("-root, XSCREENSAVER_WINDOW in hexadecimal")
        << x11 << QStringList{"-root"} << "0x1a00007" << Mode::Preview << window << "";
    QTest::newRow("--root, XSCREENSAVER_WINDOW in hexadecimal")
        << x11 << QStringList{"--root"} << "0x1a00007" << Mode::Preview << window << "";
    QTest::newRow("--root, upper-case 0X")
        << x11 << QStringList{"--root"} << "0X1A00007" << Mode::Preview << window << "";
    QTest::newRow("-root, XSCREENSAVER_WINDOW in decimal")
        << x11 << QStringList{"-root"} << "27262983" << Mode::Preview << window << "";
    QTest::newRow("-window-id in decimal")
        << x11 << QStringList{"-window-id", "27262983"} << unset << Mode::Preview << window << "";
    QTest::newRow("--window-id in hexadecimal")
        << x11 << QStringList{"--window-id", "0x1a00007"} << unset << Mode::Preview << window << "";
    QTest::newRow("--window-id appended after other arguments")
        << x11 << QStringList{"-root", "-delay", "3", "--window-id", "0x1a00007"} << "0x2c00001" << Mode::Preview
        << window << "";
    QTest::newRow("--window-id wins over XSCREENSAVER_WINDOW")
        << x11 << QStringList{"--window-id", "0x1a00007"} << "0x2c00001" << Mode::Preview << window << "";
    QTest::newRow("--window-id before -root wins too")
        << x11 << QStringList{"--window-id", "0x1a00007", "--root"} << "0x2c00001" << Mode::Preview << window << "";
    QTest::newRow("the last --window-id wins")
        << x11 << QStringList{"--window-id", "0x2c00001", "--window-id", "0x1a00007"} << unset << Mode::Preview
        << window << "";
    QTest::newRow("unknown arguments around -root")
        << x11 << QStringList{"-geometry", "640x480", "-root", "-fps", "-s"} << "0x1a00007" << Mode::Preview
        << window << "";
    QTest::newRow("-root after /s")
        << x11 << QStringList{"/s", "-root"} << "0x1a00007" << Mode::Preview << window << "";
    QTest::newRow("-root after /p and a handle")
        << x11 << QStringList{"/p", "1234", "-root"} << "0x1a00007" << Mode::Preview << window << "";
    QTest::newRow("--window-id after /c")
        << x11 << QStringList{"/c", "--window-id", "27262983"} << unset << Mode::Preview << window << "";

    QTest::newRow("-root, XSCREENSAVER_WINDOW not set")
        << x11 << QStringList{"-root"} << unset << Mode::Preview << quint64(0)
        << "-root: XSCREENSAVER_WINDOW is not set";
    QTest::newRow("--root, XSCREENSAVER_WINDOW empty")
        << x11 << QStringList{"--root"} << "" << Mode::Preview << quint64(0)
        << "--root: XSCREENSAVER_WINDOW=: not an X window id";
    QTest::newRow("-root, XSCREENSAVER_WINDOW not a number")
        << x11 << QStringList{"-root"} << "window" << Mode::Preview << quint64(0)
        << "-root: XSCREENSAVER_WINDOW=window: not an X window id";
    QTest::newRow("-root, XSCREENSAVER_WINDOW beyond 29 bits")
        << x11 << QStringList{"-root"} << "0x20000000" << Mode::Preview << quint64(0)
        << "-root: XSCREENSAVER_WINDOW=0x20000000: not an X window id";
    QTest::newRow("--window-id without an id")
        << x11 << QStringList{"--window-id"} << unset << Mode::Preview << quint64(0)
        << "--window-id: no window id follows";
    QTest::newRow("-window-id without an id, XSCREENSAVER_WINDOW set")
        << x11 << QStringList{"-root", "-window-id"} << "0x1a00007" << Mode::Preview << quint64(0)
        << "-window-id: no window id follows";
    QTest::newRow("--window-id not a number, XSCREENSAVER_WINDOW set")
        << x11 << QStringList{"--window-id", "abc"} << "0x1a00007" << Mode::Preview << quint64(0)
        << "--window-id abc: not an X window id";
    QTest::newRow("--window-id 0")
        << x11 << QStringList{"--window-id", "0"} << unset << Mode::Preview << quint64(0)
        << "--window-id 0: not an X window id";
    QTest::newRow("--window-id negative")
        << x11 << QStringList{"--window-id", "-5"} << unset << Mode::Preview << quint64(0)
        << "--window-id -5: not an X window id";
    QTest::newRow("--window-id with trailing junk")
        << x11 << QStringList{"--window-id", "0x1a00007z"} << unset << Mode::Preview << quint64(0)
        << "--window-id 0x1a00007z: not an X window id";
    QTest::newRow("--window-id overflowing")
        << x11 << QStringList{"--window-id", "99999999999999999999"} << unset << Mode::Preview << quint64(0)
        << "--window-id 99999999999999999999: not an X window id";
    QTest::newRow("--window-id takes the next argument, whatever it is")
        << x11 << QStringList{"--window-id", "-root"} << "0x1a00007" << Mode::Preview << quint64(0)
        << "--window-id -root: not an X window id";

    // Only these exact spellings are the hosts' arguments.
    QTest::newRow("-ROOT") << x11 << QStringList{"-ROOT"} << "0x1a00007" << Mode::Configuration << quint64(0) << "";
    QTest::newRow("-rootx") << x11 << QStringList{"-rootx"} << "0x1a00007" << Mode::Configuration << quint64(0) << "";
    QTest::newRow("root") << x11 << QStringList{"root"} << "0x1a00007" << Mode::Configuration << quint64(0) << "";
    QTest::newRow("---window-id")
        << x11 << QStringList{"---window-id", "27262983"} << unset << Mode::Configuration << quint64(0) << "";

    // --layer-shell anywhere wins over every other mode; the Windows conventions do not know it.
    QTest::newRow("--layer-shell") << x11 << QStringList{"--layer-shell"} << unset << Mode::LayerShell << quint64(0)
                                   << "";
    QTest::newRow("--layer-shell after /s and choices")
        << x11 << QStringList{"/s", "--fps", "10", "--layer-shell"} << unset << Mode::LayerShell << quint64(0) << "";
    QTest::newRow("--layer-shell wins over --root")
        << x11 << QStringList{"--root", "--layer-shell"} << "0x1a00007" << Mode::LayerShell << quint64(0) << "";
    QTest::newRow("-layer-shell") << x11 << QStringList{"-layer-shell"} << unset << Mode::Configuration << quint64(0)
                                  << "";
    QTest::newRow("Windows: --layer-shell")
        << windows << QStringList{"--layer-shell"} << unset << Mode::Configuration << quint64(0) << "";

    // The Windows conventions know none of it.
    QTest::newRow("Windows: -root") << windows << QStringList{"-root"} << "0x1a00007" << Mode::Configuration
                                    << quint64(0) << "";
    QTest::newRow("Windows: --root") << windows << QStringList{"--root"} << "0x1a00007" << Mode::Configuration
                                     << quint64(0) << "";
    QTest::newRow("Windows: -window-id") << windows << QStringList{"-window-id", "27262983"} << unset
                                         << Mode::Configuration << quint64(0) << "";
    QTest::newRow("Windows: --window-id") << windows << QStringList{"--window-id", "0x1a00007"} << unset
                                          << Mode::Configuration << quint64(0) << "";
    QTest::newRow("Windows: -root, no XSCREENSAVER_WINDOW")
        << windows << QStringList{"-root"} << unset << Mode::Configuration << quint64(0) << "";
    QTest::newRow("Windows: /s -root") << windows << QStringList{"/s", "-root"} << "0x1a00007" << Mode::Configuration
                                       << quint64(0) << "";
    QTest::newRow("Windows: /p 1234 -root") << windows << QStringList{"/p", "1234", "-root"} << "0x1a00007"
                                            << Mode::Preview << quint64(1234) << "";
    QTest::newRow("Windows: /p --window-id 0x1a00007")
        << windows << QStringList{"/p", "--window-id", "0x1a00007"} << unset << Mode::Preview << quint64(0) << "";
}

void tst_CommandLine::readCommandLine()
{
    QFETCH(HostConventions, conventions);
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(Mode, mode);
    QFETCH(quint64, host);
    QFETCH(QString, problem);
    arguments.prepend(programPath);

    const platform::CommandLine line = platform::readCommandLine(arguments, environmentValue(environment), conventions);
    QCOMPARE(line.mode, mode);
    QCOMPARE(quint64(line.host), host);
    QCOMPARE(line.problem, problem);
    QCOMPARE(line.badOption, QString());
    // A window that the hosts' arguments named says where it came from, for the line that
    // reports it missing; one that none named says nothing.
    const bool named = conventions == HostConventions::WindowsAndX11 && mode == Mode::Preview && host != 0;
    QCOMPARE(line.hostSource.isEmpty(), !named);
    if (named)
        QVERIFY2(line.hostSource.contains(QString::number(host, 16), Qt::CaseInsensitive)
                     || line.hostSource.contains(QString::number(host)),
                 qPrintable(line.hostSource));
}

void tst_CommandLine::readInformationRequest_data()
{
    QTest::addColumn<HostConventions>("conventions");
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<Information>("information");

    const HostConventions x11 = HostConventions::WindowsAndX11;
    const HostConventions windows = HostConventions::Windows;
    QTest::newRow("-h") << x11 << QStringList{"-h"} << Information::Help;
    QTest::newRow("--help") << x11 << QStringList{"--help"} << Information::Help;
    QTest::newRow("--version") << x11 << QStringList{"--version"} << Information::Version;
    QTest::newRow("--help, more after it") << x11 << QStringList{"--help", "/s"} << Information::Help;
    QTest::newRow("--help before a host argument") << x11 << QStringList{"--help", "--root"} << Information::Help;
    // Only the first argument is read, and only as written.
    QTest::newRow("--help second") << x11 << QStringList{"/s", "--help"} << Information::None;
    QTest::newRow("--version second") << x11 << QStringList{"--root", "--version"} << Information::None;
    QTest::newRow("--HELP") << x11 << QStringList{"--HELP"} << Information::None;
    QTest::newRow("-help") << x11 << QStringList{"-help"} << Information::None;
    QTest::newRow("-H") << x11 << QStringList{"-H"} << Information::None;
    QTest::newRow("-v") << x11 << QStringList{"-v"} << Information::None;
    QTest::newRow("--versions") << x11 << QStringList{"--versions"} << Information::None;
    QTest::newRow("/h") << x11 << QStringList{"/h"} << Information::None;
    QTest::newRow("/s") << x11 << QStringList{"/s"} << Information::None;
    QTest::newRow("none") << x11 << QStringList{} << Information::None;
    // A .scr has no such convention: there every one of these opens the dialog.
    QTest::newRow("Windows: -h") << windows << QStringList{"-h"} << Information::None;
    QTest::newRow("Windows: --help") << windows << QStringList{"--help"} << Information::None;
    QTest::newRow("Windows: --version") << windows << QStringList{"--version"} << Information::None;
}

void tst_CommandLine::readInformationRequest()
{
    QFETCH(HostConventions, conventions);
    QFETCH(QStringList, arguments);
    QFETCH(Information, information);

    QCOMPARE(platform::readInformationRequest(QStringList{programPath} + arguments, conventions), information);
    // A request for information never changes what the same line means as a mode.
    if (information == Information::None)
        return;
    QCOMPARE(platform::selectMode(QStringList{programPath} + arguments), Mode::Configuration);
}

// The Windows settings page starts the program with /c:HANDLE, its own window; the handle is
// read as the preview's is. Nothing else names an owner.
void tst_CommandLine::settingsOwner_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<quint64>("owner");

    QTest::newRow("/c:4242") << QStringList{"/c:4242"} << quint64(4242);
    QTest::newRow("/C:4242") << QStringList{"/C:4242"} << quint64(4242);
    QTest::newRow("-c:4242") << QStringList{"-c:4242"} << quint64(4242);
    QTest::newRow("/config:4242 is no /c:") << QStringList{"/config:4242"} << quint64(0);
    QTest::newRow("/c:4242 and more") << QStringList{"/c:4242", "extra"} << quint64(4242);
    QTest::newRow("largest 32-bit, no sign extension") << QStringList{"/c:4294967295"} << quint64(4294967295u);
    QTest::newRow("one more than 32 bits") << QStringList{"/c:4294967296"} << quint64(0);
    QTest::newRow("/c alone") << QStringList{"/c"} << quint64(0);
    QTest::newRow("/c:0") << QStringList{"/c:0"} << quint64(0);
    QTest::newRow("/c: and nothing") << QStringList{"/c:"} << quint64(0);
    QTest::newRow("/c:abc") << QStringList{"/c:abc"} << quint64(0);
    QTest::newRow("/c:-5") << QStringList{"/c:-5"} << quint64(0);
    QTest::newRow("/c 4242: the handle belongs after the colon") << QStringList{"/c", "4242"} << quint64(0);
    QTest::newRow("/c4242 without the colon") << QStringList{"/c4242"} << quint64(0);
    QTest::newRow("/p:4242 alone configures, unowned") << QStringList{"/p:4242"} << quint64(0);
    QTest::newRow("/s") << QStringList{"/s"} << quint64(0);
    QTest::newRow("/p 4242") << QStringList{"/p", "4242"} << quint64(0);
    QTest::newRow("none") << QStringList{} << quint64(0);
}

void tst_CommandLine::settingsOwner()
{
    QFETCH(QStringList, arguments);
    QFETCH(quint64, owner);
    arguments.prepend(programPath);
    for (const HostConventions conventions : {HostConventions::Windows, HostConventions::WindowsAndX11}) {
        const platform::CommandLine line = platform::readCommandLine(arguments, std::nullopt, conventions);
        QCOMPARE(quint64(line.owner), owner);
        if (owner)
            QCOMPARE(line.mode, Mode::Configuration);
    }
    // The X11 hosts' arguments win, and name no owner.
    const platform::CommandLine hosted = platform::readCommandLine(arguments + QStringList{QStringLiteral("-root")},
                                                                   QStringLiteral("0x1a00007"),
                                                                   HostConventions::WindowsAndX11);
    QCOMPARE(hosted.mode, Mode::Preview);
    QCOMPARE(quint64(hosted.owner), quint64(0));
}

namespace {

// A choice of the table: empty, or the value it must have.
std::optional<platform::Monitors> monitorsChoice(const QString &text)
{
    return text.isEmpty() ? std::nullopt : platform::readMonitors(text);
}

std::optional<bool> lightningChoice(int value)
{
    return value < 0 ? std::nullopt : std::optional<bool>(value != 0);
}

std::optional<int> frameRateChoice(int value)
{
    return value == 0 ? std::nullopt : std::optional<int>(value);
}

const int notGiven = -1; // lightning: the option is not on the line

} // namespace

// The X11 conventions take the choices of the sky out of the line wherever they stand; the
// rest means what it means without them.
void tst_CommandLine::skyOptions_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<QStringList>("without");   // the same line without the choices
    QTest::addColumn<QString>("environment");   // XSCREENSAVER_WINDOW
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("monitors"); // as readMonitors reads it; empty: not given
    QTest::addColumn<int>("lightning");    // 0 or 1; notGiven
    QTest::addColumn<int>("frameRate");    // 0: not given

    const QString window = QStringLiteral("0x1a00007");
    QTest::newRow("/s --fps 10") << QStringList{"/s", "--fps", "10"} << QStringList{"/s"} << unset
                                 << Mode::FullScreen << "" << notGiven << 10;
    QTest::newRow("--fps 10 /s") << QStringList{"--fps", "10", "/s"} << QStringList{"/s"} << unset
                                 << Mode::FullScreen << "" << notGiven << 10;
    QTest::newRow("all three around /s")
        << QStringList{"--monitors", "span", "/s", "--no-lightning", "--fps", "5"} << QStringList{"/s"} << unset
        << Mode::FullScreen << "Span" << 0 << 5;
    QTest::newRow("/s --monitors PRIMARY") << QStringList{"/s", "--monitors", "PRIMARY"} << QStringList{"/s"}
                                           << unset << Mode::FullScreen << "Primary" << notGiven << 0;
    QTest::newRow("/s --monitors each --fps 40") << QStringList{"/s", "--monitors", "each", "--fps", "40"}
                                                 << QStringList{"/s"} << unset << Mode::FullScreen << "Each"
                                                 << notGiven << 40;
    QTest::newRow("/p 1234 --no-lightning") << QStringList{"/p", "1234", "--no-lightning"}
                                            << QStringList{"/p", "1234"} << unset << Mode::Preview << ""
                                            << 0 << 0;
    QTest::newRow("--fps 20 /p 1234") << QStringList{"--fps", "20", "/p", "1234"} << QStringList{"/p", "1234"}
                                      << unset << Mode::Preview << "" << notGiven << 20;
    QTest::newRow("--root --monitors span") << QStringList{"--root", "--monitors", "span"} << QStringList{"--root"}
                                            << window << Mode::Preview << "Span" << notGiven << 0;
    QTest::newRow("--fps 30 -root") << QStringList{"--fps", "30", "-root"} << QStringList{"-root"} << window
                                    << Mode::Preview << "" << notGiven << 30;
    QTest::newRow("--no-lightning --window-id ID --fps 12")
        << QStringList{"--no-lightning", "--window-id", window, "--fps", "12"} << QStringList{"--window-id", window}
        << unset << Mode::Preview << "" << 0 << 12;
    QTest::newRow("--window-id ID --monitors primary")
        << QStringList{"--window-id", window, "--monitors", "primary"} << QStringList{"--window-id", window}
        << "0x2c00001" << Mode::Preview << "Primary" << notGiven << 0;
    QTest::newRow("--root without a window, --fps 10") << QStringList{"--root", "--fps", "10"}
                                                       << QStringList{"--root"} << unset << Mode::Preview << ""
                                                       << notGiven << 10;
    QTest::newRow("/c --fps 12") << QStringList{"/c", "--fps", "12"} << QStringList{"/c"} << unset
                                 << Mode::Configuration << "" << notGiven << 12;
    QTest::newRow("--no-lightning alone") << QStringList{"--no-lightning"} << QStringList{} << unset
                                          << Mode::Configuration << "" << 0 << 0;
    QTest::newRow("/s extra --fps 10: still two arguments")
        << QStringList{"/s", "extra", "--fps", "10"} << QStringList{"/s", "extra"} << unset << Mode::Configuration
        << "" << notGiven << 10;
    QTest::newRow("the last --fps counts") << QStringList{"--fps", "10", "/s", "--fps", "20"} << QStringList{"/s"}
                                           << unset << Mode::FullScreen << "" << notGiven << 20;
    QTest::newRow("--fps with blanks") << QStringList{"/s", "--fps", " 30 "} << QStringList{"/s"} << unset
                                       << Mode::FullScreen << "" << notGiven << 30;
}

void tst_CommandLine::skyOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, without);
    QFETCH(QString, environment);
    QFETCH(Mode, mode);
    QFETCH(QString, monitors);
    QFETCH(int, lightning);
    QFETCH(int, frameRate);

    const HostConventions x11 = HostConventions::WindowsAndX11;
    const platform::CommandLine line =
        platform::readCommandLine(QStringList{programPath} + arguments, environmentValue(environment), x11);
    const platform::CommandLine plain =
        platform::readCommandLine(QStringList{programPath} + without, environmentValue(environment), x11);
    QCOMPARE(line.badOption, QString());
    QCOMPARE(line.mode, mode);
    QCOMPARE(line.mode, plain.mode);
    QCOMPARE(quint64(line.host), quint64(plain.host));
    QCOMPARE(line.hostSource, plain.hostSource);
    QCOMPARE(line.problem, plain.problem);
    QCOMPARE(quint64(line.owner), quint64(plain.owner));
    QCOMPARE(line.choices.monitors, monitorsChoice(monitors));
    QCOMPARE(line.choices.lightning, lightningChoice(lightning));
    QCOMPARE(line.choices.frameRate, frameRateChoice(frameRate));
    QVERIFY(!plain.choices.monitors && !plain.choices.lightning && !plain.choices.frameRate);
}

void tst_CommandLine::badSkyOption_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<QString>("said");          // the line for the user, without the program's name

    const QString rate = QStringLiteral(": the frame rate is a whole number from 5 to 40");
    for (const char *value : {"0", "x", "4", "41", "-10", "30.5", "0x20", "1e9", ""}) {
        const QString option = QStringLiteral("--fps %1").arg(QLatin1String(value));
        QTest::newRow(qPrintable(option)) << QStringList{"--fps", value} << option + rate;
    }
    QTest::newRow("/s --fps 0") << QStringList{"/s", "--fps", "0"} << "--fps 0" + rate;
    QTest::newRow("--root --fps x") << QStringList{"--root", "--fps", "x"} << "--fps x" + rate;
    QTest::newRow("--monitors diagonal") << QStringList{"--monitors", "diagonal"}
                                         << "--monitors diagonal: choose each, span or primary";
    QTest::newRow("--monitors takes the next argument")
        << QStringList{"--monitors", "--fps", "10"} << "--monitors --fps: choose each, span or primary";
    QTest::newRow("--fps, nothing after it") << QStringList{"/s", "--fps"} << "--fps: a value must follow";
    QTest::newRow("--monitors, nothing after it") << QStringList{"--monitors"} << "--monitors: a value must follow";
    QTest::newRow("the first bad one is said") << QStringList{"--fps", "0", "--monitors", "diagonal"}
                                               << "--fps 0" + rate;
    QTest::newRow("a good one before a bad one") << QStringList{"--fps", "10", "/s", "--fps", "50"}
                                                 << "--fps 50" + rate;
}

void tst_CommandLine::badSkyOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);

    for (const QString &environment : {unset, QStringLiteral("0x1a00007")}) {
        const platform::CommandLine line = platform::readCommandLine(
            QStringList{programPath} + arguments, environmentValue(environment), HostConventions::WindowsAndX11);
        QCOMPARE(line.badOption, said);
    }
}

// The Windows screen-saver host never writes them; under its conventions they are
// arguments like any other: /s with more after it configures.
void tst_CommandLine::windowsIgnoresSkyOptions_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program path
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<quint64>("host");

    QTest::newRow("/s --fps 10") << QStringList{"/s", "--fps", "10"} << Mode::Configuration << quint64(0);
    QTest::newRow("/s --no-lightning") << QStringList{"/s", "--no-lightning"} << Mode::Configuration << quint64(0);
    QTest::newRow("/s --fps 0") << QStringList{"/s", "--fps", "0"} << Mode::Configuration << quint64(0);
    QTest::newRow("--fps 10 /s") << QStringList{"--fps", "10", "/s"} << Mode::Configuration << quint64(0);
    QTest::newRow("--fps alone") << QStringList{"--fps"} << Mode::Configuration << quint64(0);
    QTest::newRow("/p 1234 --monitors span") << QStringList{"/p", "1234", "--monitors", "span"} << Mode::Preview
                                             << quint64(1234);
    QTest::newRow("/p 1234 --monitors diagonal") << QStringList{"/p", "1234", "--monitors", "diagonal"}
                                                 << Mode::Preview << quint64(1234);
}

void tst_CommandLine::windowsIgnoresSkyOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    QFETCH(quint64, host);

    const platform::CommandLine line =
        platform::readCommandLine(QStringList{programPath} + arguments, std::nullopt, HostConventions::Windows);
    QCOMPARE(line.mode, mode);
    QCOMPARE(quint64(line.host), host);
    QCOMPARE(line.badOption, QString());
    QVERIFY(!line.choices.monitors && !line.choices.lightning && !line.choices.frameRate);
}

#ifndef Q_OS_WIN
void tst_CommandLine::programRejectsBadSkyOption_data()
{
    badSkyOption_data();
}

// The real program says it on one line of standard error and ends with exit code 2 before
// it opens a display: here there is none to open.
void tst_CommandLine::programRejectsBadSkyOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);

    const QString binary = qEnvironmentVariable("NIVORA_BINARY");
    QVERIFY2(QFile::exists(binary), "NIVORA_BINARY must name the built program");
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("XSCREENSAVER_WINDOW"), QStringLiteral("0x1a00007"));
    program.setProcessEnvironment(environment);
    program.start(binary, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()),
             QStringLiteral("%1: %2\n").arg(QFileInfo(binary).fileName(), said));
}
#endif

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
