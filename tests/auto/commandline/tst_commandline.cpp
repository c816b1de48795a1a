#include "platform/commandline.h"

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
    // the selectMode table reads as before.
    void readCommandLineKeepsTheModes_data();
    void readCommandLineKeepsTheModes();
    void readCommandLine_data();
    void readCommandLine();
    void readInformationRequest_data();
    void readInformationRequest();
    void settingsOwner_data();
    void settingsOwner();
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
        << x11 << QStringList{"-geometry", "640x480", "-root", "--fps", "-s"} << "0x1a00007" << Mode::Preview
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

QTEST_APPLESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
