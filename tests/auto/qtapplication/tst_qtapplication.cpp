#include "nivoratest.h"

#include "platform/appidentity.h"
#include "platform/settingsstore.h"
#include "platform/statefolder.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

using platform::Monitors;

Q_DECLARE_METATYPE(platform::Monitors)

// The application object against a real settings file in a private XDG_CONFIG_HOME
// (tests/run-test.sh provides one), and the program's naming rules against a copy of the
// real binary.
class tst_QtApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void paths();
    void missingValueKeepsOption();
    void storedValue_data();
    void storedValue();
    void saveWritesTrueOrFalse();
    void setManualCloseAloneWritesNothing();
    void choicesRead_data();
    void choicesRead();
    void choicesSavedAsText_data();
    void choicesSavedAsText();
    void runChoicesWinAndAreNotSaved();
    void setterDropsRunChoice_data();
    void setterDropsRunChoice();
    void iniPathForKey_data();
    void iniPathForKey();
    void applicationBaseName_data();
    void applicationBaseName();
    void xdgStateFolder_data();
    void xdgStateFolder();
    void userStateFolderFollowsEnvironment();
    void canCreateFilesIn_data();
    void canCreateFilesIn();
    void programNamedAfterFileUpToFirstDot_data();
    void programNamedAfterFileUpToFirstDot();

private:
    static QString settingsFile();
    static void writeSettingsFile(const QByteArray &content);
    static QByteArray settingsFileContent();
    static QByteArray freshObjectReads();
};

QString tst_QtApplication::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Software/tst_qtapplication.conf");
}

void tst_QtApplication::writeSettingsFile(const QByteArray &content)
{
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.flush();
    // QSettings keeps parsed files cached by size and modification time; a distinct time
    // makes every rewrite count as a change even when the size stays the same.
    static int generation = 0;
    file.setFileTime(QDateTime::currentDateTime().addSecs(++generation), QFileDevice::FileModificationTime);
}

QByteArray tst_QtApplication::settingsFileContent()
{
    QFile file(settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// What a new application object, made in a process of its own as the program makes one at
// its start, reads from the settings file: "Key=value" lines. The probe program is copied
// under a name that gives it this suite's settings file.
QByteArray tst_QtApplication::freshObjectReads()
{
    const QString probe = qEnvironmentVariable("NIVORA_CHOICES_PROBE");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("tst_qtapplication.probe"));
    if (probe.isEmpty() || !dir.isValid() || !QFile::copy(probe, copy))
        return QByteArray("(no probe program: NIVORA_CHOICES_PROBE)");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(copy, QStringList());
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QByteArray("(the probe program failed)");
    return process.readAllStandardOutput();
}

void tst_QtApplication::init()
{
    QVERIFY2(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), "run through tests/run-test.sh");
    QFile::remove(settingsFile());
    QtApplication *app = QtApplication::instance();
    app->setRunChoices({});
    app->loadSettings();
    app->setManualClose(false);
}

void tst_QtApplication::paths()
{
    QtApplication *app = QtApplication::instance();
    QCOMPARE(app->objectName(), QStringLiteral("QtApplication"));
    QCOMPARE(app->logFile(), QCoreApplication::applicationDirPath() + QStringLiteral("/tst_qtapplication.log"));
    // The application name itself is left as Qt's default.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("tst_qtapplication"));
}

void tst_QtApplication::missingValueKeepsOption()
{
    QtApplication *app = QtApplication::instance();
    app->loadSettings();
    QCOMPARE(app->manualClose(), false);
    // Reading writes nothing: the option is only written when the dialog closes.
    QVERIFY(!QFile::exists(settingsFile()));
    app->setManualClose(true);
    app->loadSettings();
    QCOMPARE(app->manualClose(), true);

    const QByteArray content = "[General]\nSomethingElse=false\n";
    writeSettingsFile(content);
    app->loadSettings();
    QCOMPARE(app->manualClose(), true);
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void tst_QtApplication::storedValue_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("expected");

    QTest::newRow("true") << QByteArray("ManualClose=true") << true;
    QTest::newRow("false") << QByteArray("ManualClose=false") << false;
    QTest::newRow("0") << QByteArray("ManualClose=0") << false;
    QTest::newRow("empty") << QByteArray("ManualClose=") << false;
    QTest::newRow("FALSE") << QByteArray("ManualClose=FALSE") << false;
    QTest::newRow("False quoted") << QByteArray("ManualClose=\"False\"") << false;
    QTest::newRow("yes") << QByteArray("ManualClose=yes") << true;
    QTest::newRow("no is still a text") << QByteArray("ManualClose=no") << true;
    QTest::newRow("1") << QByteArray("ManualClose=1") << true;
    QTest::newRow("2") << QByteArray("ManualClose=2") << true;
    QTest::newRow("-1") << QByteArray("ManualClose=-1") << true;
    QTest::newRow("TRUE") << QByteArray("ManualClose=TRUE") << true;
    // Numbers stored with their type, as QSettings serialises a short 0 and 7.
    QTest::newRow("stored number 0") << QByteArray("ManualClose=@Variant(\\0\\0\\0\\x82\\0\\0)") << false;
    QTest::newRow("stored number 7") << QByteArray("ManualClose=@Variant(\\0\\0\\0\\x82\\0\\a)") << true;
}

void tst_QtApplication::storedValue()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, expected);

    const QByteArray content = "[General]\n" + line + "\n";
    writeSettingsFile(content);
    QtApplication *app = QtApplication::instance();
    app->setManualClose(!expected);
    app->loadSettings();
    QCOMPARE(app->manualClose(), expected);
    // The value stays as it was written.
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void tst_QtApplication::saveWritesTrueOrFalse()
{
    QtApplication *app = QtApplication::instance();
    for (const bool option : {true, false}) {
        app->setManualClose(option);
        app->saveSettings();
        // Written by the time saveSettings returns, as plain text.
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expectedLine = option ? QByteArray("ManualClose=true") : QByteArray("ManualClose=false");
        QVERIFY2(file.readAll().contains(expectedLine), expectedLine.constData());

        app->setManualClose(!option);
        app->loadSettings();
        QCOMPARE(app->manualClose(), option);
    }
}

void tst_QtApplication::setManualCloseAloneWritesNothing()
{
    QtApplication *app = QtApplication::instance();
    app->setManualClose(true);
    QVERIFY(!QFile::exists(settingsFile()));

    app->setManualClose(false);
    app->saveSettings();
    app->setManualClose(true);
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("ManualClose")).toString(), QStringLiteral("false"));
}

// The choices of the sky beside the manual-close option: a text in any letter case reads as
// its value; a missing or unreadable value gives the default, and loading writes nothing,
// so that the file stays as the user left it until they save.
void tst_QtApplication::choicesRead_data()
{
    QTest::addColumn<QByteArray>("lines"); // of [General], after ManualClose=true; null: no file
    QTest::addColumn<Monitors>("monitors");
    QTest::addColumn<bool>("lightning");
    QTest::addColumn<int>("frameRate");

    QTest::newRow("no file") << QByteArray() << Monitors::Each << true << 40;
    QTest::newRow("none of them") << QByteArray("") << Monitors::Each << true << 40;
    QTest::newRow("Span") << QByteArray("Monitors=Span") << Monitors::Span << true << 40;
    QTest::newRow("span") << QByteArray("Monitors=span") << Monitors::Span << true << 40;
    QTest::newRow("PRIMARY") << QByteArray("Monitors=PRIMARY") << Monitors::Primary << true << 40;
    QTest::newRow("each quoted") << QByteArray("Monitors=\"each\"") << Monitors::Each << true << 40;
    QTest::newRow("Lightning=true") << QByteArray("Lightning=true") << Monitors::Each << true << 40;
    QTest::newRow("Lightning=FALSE") << QByteArray("Lightning=FALSE") << Monitors::Each << false << 40;
    QTest::newRow("FrameRate=5") << QByteArray("FrameRate=5") << Monitors::Each << true << 5;
    QTest::newRow("FrameRate=40") << QByteArray("FrameRate=40") << Monitors::Each << true << 40;
    QTest::newRow("FrameRate=\" 30 \"") << QByteArray("FrameRate=\" 30 \"") << Monitors::Each << true << 30;
    QTest::newRow("FrameRate= 12 unquoted") << QByteArray("FrameRate= 12 ") << Monitors::Each << true << 12;
    QTest::newRow("all three") << QByteArray("Monitors=Primary\nLightning=false\nFrameRate=12") << Monitors::Primary
                               << false << 12;

    QTest::newRow("Monitors=diagonal") << QByteArray("Monitors=diagonal") << Monitors::Each << true << 40;
    QTest::newRow("Monitors empty") << QByteArray("Monitors=") << Monitors::Each << true << 40;
    QTest::newRow("Lightning=yes") << QByteArray("Lightning=yes") << Monitors::Each << true << 40;
    QTest::newRow("Lightning=0") << QByteArray("Lightning=0") << Monitors::Each << true << 40;
    for (const char *rate : {"0", "1e9", "41", "4", "-10", "30.5", "0x20", "30,20", "\"\"", "3 0", "+30", "030"}) {
        const QByteArray line = QByteArray("FrameRate=") + rate;
        QTest::newRow(line.constData()) << line << Monitors::Each << true << 40;
    }
    // A number stored with its type (an int 30, as QSettings serialises one) is no text.
    QTest::newRow("FrameRate stored as a number")
        << QByteArray("FrameRate=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1e)") << Monitors::Each << true << 40;
    // One unreadable value takes nothing from the readable ones beside it.
    QTest::newRow("diagonal, false, 41") << QByteArray("Monitors=diagonal\nLightning=false\nFrameRate=41")
                                         << Monitors::Each << false << 40;
    QTest::newRow("Span, yes, 20") << QByteArray("Monitors=Span\nLightning=yes\nFrameRate=20") << Monitors::Span
                                   << true << 20;
}

void tst_QtApplication::choicesRead()
{
    QFETCH(QByteArray, lines);
    QFETCH(Monitors, monitors);
    QFETCH(bool, lightning);
    QFETCH(int, frameRate);

    const QByteArray content = "[General]\nManualClose=true\n" + lines + "\n";
    if (!lines.isNull())
        writeSettingsFile(content);
    QtApplication *app = QtApplication::instance();
    // Values in memory that differ from every expected one: loading must replace them all.
    app->setMonitors(monitors == Monitors::Span ? Monitors::Primary : Monitors::Span);
    app->setLightning(!lightning);
    app->setFrameRate(frameRate == 17 ? 18 : 17);
    app->loadSettings();

    QCOMPARE(app->monitors(), monitors);
    QCOMPARE(app->lightning(), lightning);
    QCOMPARE(app->frameRate(), frameRate);
    QCOMPARE(app->manualClose(), !lines.isNull());
    if (lines.isNull())
        QVERIFY(!QFile::exists(settingsFile()));
    else
        QCOMPARE(settingsFileContent(), content);
}

void tst_QtApplication::choicesSavedAsText_data()
{
    QTest::addColumn<Monitors>("monitors");
    QTest::addColumn<bool>("lightning");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<QByteArray>("written"); // the lines expected in the file, in any order

    QTest::newRow("Span, no lightning, 30") << Monitors::Span << false << 30
                                            << QByteArray("Monitors=Span\nLightning=false\nFrameRate=30");
    QTest::newRow("Primary, lightning, 5") << Monitors::Primary << true << 5
                                           << QByteArray("Monitors=Primary\nLightning=true\nFrameRate=5");
    QTest::newRow("the defaults") << Monitors::Each << true << 40
                                  << QByteArray("Monitors=Each\nLightning=true\nFrameRate=40");
}

// Saved as text beside the manual-close option, and read back by a new application object.
void tst_QtApplication::choicesSavedAsText()
{
    QFETCH(Monitors, monitors);
    QFETCH(bool, lightning);
    QFETCH(int, frameRate);
    QFETCH(QByteArray, written);

    QtApplication *app = QtApplication::instance();
    app->setManualClose(true);
    app->setMonitors(monitors);
    app->setLightning(lightning);
    app->setFrameRate(frameRate);
    QVERIFY(!QFile::exists(settingsFile()));
    app->saveSettings();

    const QList<QByteArray> fileLines = settingsFileContent().split('\n');
    for (const QByteArray &line : written.split('\n') + QList<QByteArray>{"ManualClose=true"})
        QVERIFY2(fileLines.contains(line), line.constData());
    QCOMPARE(freshObjectReads(), "ManualClose=true\n" + written + "\n");
}

// The command line's choices hold for the run, over the stored ones, and are never saved;
// a new application object reads what was stored.
void tst_QtApplication::runChoicesWinAndAreNotSaved()
{
    writeSettingsFile("[General]\nMonitors=Span\nLightning=false\nFrameRate=30\n");
    QtApplication *app = QtApplication::instance();
    app->loadSettings();

    platform::SkyChoices run;
    run.monitors = Monitors::Primary;
    run.lightning = true;
    run.frameRate = 10;
    app->setRunChoices(run);
    QCOMPARE(app->monitors(), Monitors::Primary);
    QCOMPARE(app->lightning(), true);
    QCOMPARE(app->frameRate(), 10);
    // Loading again (the dialog does) keeps them.
    app->loadSettings();
    QCOMPARE(app->monitors(), Monitors::Primary);
    QCOMPARE(app->frameRate(), 10);

    platform::SkyChoices rateOnly;
    rateOnly.frameRate = 20;
    app->setRunChoices(rateOnly);
    QCOMPARE(app->monitors(), Monitors::Span);
    QCOMPARE(app->lightning(), false);
    QCOMPARE(app->frameRate(), 20);

    app->setRunChoices(run);
    app->saveSettings();
    QCOMPARE(app->monitors(), Monitors::Primary);
    const QList<QByteArray> fileLines = settingsFileContent().split('\n');
    for (const char *line : {"Monitors=Span", "Lightning=false", "FrameRate=30"})
        QVERIFY2(fileLines.contains(line), line);
    QCOMPARE(freshObjectReads(), QByteArray("ManualClose=false\nMonitors=Span\nLightning=false\nFrameRate=30\n"));
}

void tst_QtApplication::setterDropsRunChoice_data()
{
    QTest::addColumn<QString>("choice");
    QTest::newRow("monitors") << "Monitors";
    QTest::newRow("lightning") << "Lightning";
    QTest::newRow("frame rate") << "FrameRate";
}

// The user's own choice (the dialog's) replaces the run's choice of that key alone, and is
// what gets saved; the run's other choices stay in force and unsaved.
void tst_QtApplication::setterDropsRunChoice()
{
    QFETCH(QString, choice);

    QtApplication *app = QtApplication::instance();
    platform::SkyChoices run;
    run.monitors = Monitors::Primary;
    run.lightning = false;
    run.frameRate = 10;
    app->setRunChoices(run);
    if (choice == QLatin1String("Monitors"))
        app->setMonitors(Monitors::Span);
    else if (choice == QLatin1String("Lightning"))
        app->setLightning(true);
    else
        app->setFrameRate(25);
    const bool monitorsSet = choice == QLatin1String("Monitors");
    const bool lightningSet = choice == QLatin1String("Lightning");
    const bool frameRateSet = choice == QLatin1String("FrameRate");
    QCOMPARE(app->monitors(), monitorsSet ? Monitors::Span : Monitors::Primary);
    QCOMPARE(app->lightning(), lightningSet);
    QCOMPARE(app->frameRate(), frameRateSet ? 25 : 10);

    app->saveSettings();
    const QByteArray expected = QByteArray("ManualClose=false\nMonitors=") + (monitorsSet ? "Span" : "Each")
                                + "\nLightning=true\nFrameRate=" + (frameRateSet ? "25" : "40") + "\n";
    QCOMPARE(freshObjectReads(), expected);
}

void tst_QtApplication::iniPathForKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");

    QTest::newRow("program key") << "HKEY_CURRENT_USER\\Software\\Nivora" << "/cfg/Software/Nivora.conf";
    QTest::newRow("other name") << "HKEY_CURRENT_USER\\Software\\My" << "/cfg/Software/My.conf";
    QTest::newRow("empty name") << "HKEY_CURRENT_USER\\Software\\" << "/cfg/Software/.conf";
}

void tst_QtApplication::iniPathForKey()
{
    QFETCH(QString, key);
    QFETCH(QString, path);
    QCOMPARE(platform::iniPathForKey(key, QStringLiteral("/cfg")), path);
}

void tst_QtApplication::applicationBaseName_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");

    QTest::newRow("Example.scr") << "C:/Savers/Example.scr" << "Example";
    QTest::newRow("My.Saver.scr") << "C:/Savers/My.Saver.scr" << "My";
    QTest::newRow("no suffix") << "/usr/bin/nivora" << "nivora";
    QTest::newRow("dot in directory only") << "/opt/a.b/nivora" << "nivora";
    QTest::newRow("leading dot") << "/tmp/.scr" << "";
}

void tst_QtApplication::applicationBaseName()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QCOMPARE(platform::applicationBaseName(file), name);
}

void tst_QtApplication::xdgStateFolder_data()
{
    QTest::addColumn<QString>("xdgStateHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");

    QTest::newRow("set") << "/data/state" << "/home/ann" << "/data/state";
    QTest::newRow("set, with a trailing slash") << "/data/state/" << "/home/ann" << "/data/state";
    QTest::newRow("unset") << "" << "/home/ann" << "/home/ann/.local/state";
    QTest::newRow("relative: as if unset") << "state" << "/home/ann" << "/home/ann/.local/state";
    QTest::newRow("unset, home / ") << "" << "/" << "/.local/state";
    QTest::newRow("unset, no home") << "" << "" << "";
    QTest::newRow("unset, relative home") << "" << "ann" << "";
}

void tst_QtApplication::xdgStateFolder()
{
    QFETCH(QString, xdgStateHome);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    QCOMPARE(platform::xdgStateFolder(xdgStateHome, home), folder);
}

void tst_QtApplication::userStateFolderFollowsEnvironment()
{
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", "/somewhere/state");
    const QString set = platform::userStateFolder();
    qunsetenv("XDG_STATE_HOME");
    const QString unset = platform::userStateFolder();
    if (wasSet)
        qputenv("XDG_STATE_HOME", saved);
    QCOMPARE(set, QStringLiteral("/somewhere/state"));
    QCOMPARE(unset, QDir::homePath() + QStringLiteral("/.local/state"));
}

// The check makes a file and leaves none behind. (A folder closed to the program is tried
// with the program itself, as another user, in the hostile suite.)
void tst_QtApplication::canCreateFilesIn_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("can");
    QTest::newRow("a folder") << "." << true;
    QTest::newRow("a missing folder") << "missing" << false;
    QTest::newRow("a file") << "file" << false;
}

void tst_QtApplication::canCreateFilesIn()
{
    QFETCH(QString, relative);
    QFETCH(bool, can);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(platform::canCreateFilesIn(dir.filePath(relative)), can);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("file")});
}

// Where Mesa is made to refuse every shader (OpenGL 1.5 without the shader extensions), the
// dialog's live preview fails to build its program and writes the failure log.
void tst_QtApplication::programNamedAfterFileUpToFirstDot_data()
{
    QTest::addColumn<bool>("shadersRefused");
    QTest::newRow("good shaders: no log") << false;
    QTest::newRow("shaders refused: the log") << true;
}

// A copy of the real program named My.Saver.scr reads and writes Software/My.conf: with the
// option stored as true there (and the choices of the sky in other spellings), the user
// switches it off in the configuration dialog and closes the dialog, and the tear-down
// writes false to that file. (The value written is the opposite of the one read, so a run
// that read another file, or wrote nothing, fails.) Its failure log is My.log beside it.
void tst_QtApplication::programNamedAfterFileUpToFirstDot()
{
    QFETCH(bool, shadersRefused);

    const QString binary = qEnvironmentVariable("NIVORA_BINARY");
    QVERIFY2(QFile::exists(binary), "NIVORA_BINARY must name the built program");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("My.Saver.scr"));
    QVERIFY(QFile::copy(binary, program));

    QTemporaryDir config;
    QVERIFY(config.isValid());
    QDir().mkpath(config.filePath(QStringLiteral("Software")));
    const QString myConf = config.filePath(QStringLiteral("Software/My.conf"));
    {
        QFile file(myConf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nManualClose=true\nMonitors=span\nLightning=FALSE\nFrameRate=\" 30 \"\n");
    }

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    if (shadersRefused) {
        env.insert(QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("1.5"));
        env.insert(QStringLiteral("MESA_EXTENSION_OVERRIDE"),
                   QStringLiteral("-GL_ARB_vertex_shader -GL_ARB_fragment_shader"));
        // Qt then warns about the program that is not linked at every frame. (A forwarded
        // channel would take precedence over the file.)
        process.setStandardErrorFile(QProcess::nullDevice());
    } else {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    process.setProcessEnvironment(env);
    process.start(program, {QStringLiteral("/c")});
    QVERIFY(process.waitForStarted(10000));

    // Wait for the dialog to be on screen. xdotool is asked again until it answers: it has
    // no X error handler, so a window that goes while it walks the tree (the program's
    // start-up makes and drops some) ends that search with an error and no output.
    QString window;
    const auto dialogShown = [&] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(process.processId())});
        if (search.waitForFinished(5000) && search.exitCode() == 0)
            window = QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n')).first();
        return !window.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown(), 60000);
    const QString myLog = dir.filePath(QStringLiteral("My.log"));
    if (shadersRefused)
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(myLog), 60000);
    // Space on the check box, which has the focus, then Escape, which closes the dialog; both
    // reach the program in this order through one X connection.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                                QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                                QStringLiteral("space"), QStringLiteral("Escape")}),
             0);
    const bool ended = process.waitForFinished(60000);
    if (!ended) {
        process.kill();
        process.waitForFinished(10000);
    }
    QVERIFY2(ended, "the program did not end when its dialog was closed");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QSettings written(myConf, QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("ManualClose")).toString(), QStringLiteral("false"));
    // The choices of the sky, which the dialog leaves alone, are written back as read, in
    // their stored spelling.
    QCOMPARE(written.value(QStringLiteral("Monitors")).toString(), QStringLiteral("Span"));
    QCOMPARE(written.value(QStringLiteral("Lightning")).toString(), QStringLiteral("false"));
    QCOMPARE(written.value(QStringLiteral("FrameRate")).toString(), QStringLiteral("30"));
    QVERIFY(!QFile::exists(config.filePath(QStringLiteral("Software/My.Saver.scr.conf"))));
    QVERIFY(!QFile::exists(config.filePath(QStringLiteral("Software/My.Saver.conf"))));
    // Beside the program there is nothing else, or its log under that name alone.
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    QStringList expected{QStringLiteral("My.Saver.scr")};
    if (shadersRefused)
        expected << QStringLiteral("My.log");
    QCOMPARE(files, expected);
}

NIVORA_TEST_MAIN(tst_QtApplication)
#include "tst_qtapplication.moc"
