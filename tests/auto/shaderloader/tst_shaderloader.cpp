#include "nivoratest.h"

#include "platform/statefolder.h"
#include "render/qtopenglshaderprogram.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {

const QByteArray goodVertex = "void main()\r\n{\r\n    gl_Position = ftransform();\r\n}\r\n";
const QByteArray goodFragment = "void main()\r\n{\r\n    gl_FragColor = vec4(1.0);\r\n}\r\n";
const QByteArray badVertex = "void main()\n{\n    gl_Position = ftransform()\n}\n";
const QByteArray badFragment = "void main()\n{\n    gl_FragColor = vec4(undefinedColour);\n    float x = 1.0 +;\n}\n";
// Compiles (the function is declared) but cannot link (it is defined nowhere).
const QByteArray unresolvedFragment = "float lightning(float x);\nvoid main()\n{\n    gl_FragColor = vec4(lightning(1.0));\n}\n";
// Many errors, so a long log.
const QByteArray manyErrorsFragment = "void main()\n{\n    float a = b1;\n    float c = d2;\n    float e = f3;\n"
                                      "    gl_FragColor = vec4(g4, h5, i6, j7);\n}\n";

enum class Stage { Vertex, Fragment, Link };

} // namespace

Q_DECLARE_METATYPE(Stage)

class tst_ShaderLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void failureWritesLog_data();
    void failureWritesLog();
    void unreadableFileStillWritesLog();
    void nonAsciiLogWrittenAsUtf8_data();
    void nonAsciiLogWrittenAsUtf8();
    void secondFailureReplacesLog();
    void successLeavesNoLog_data();
    void successLeavesNoLog();
    void sameFailureWrittenOnce();
#ifndef Q_OS_WIN
    void unwritableLogSaidOnce_data();
    void unwritableLogSaidOnce();
#endif
#ifndef Q_OS_WIN
    // A directory made unwritable by Unix rights for a user setpriv switches to: Unix only.
    void unwritableLog_data();
    void unwritableLog();
#endif

private:
    QString writeSource(const QString &name, const QByteArray &source);
    QString expectedLog(Stage stage, const QByteArray &vertex, const QByteArray &fragment);
    QByteArray logContent() const;
    GLuint currentProgram();
    void expectWarnings(int failedCompiles, int failedLinks);

    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLContext> context;
    QTemporaryDir sources;
    QString logPath;
};

void tst_ShaderLoader::initTestCase()
{
    surface.create();
    context.reset(new QOpenGLContext);
    QVERIFY(context->create());
    QVERIFY(context->makeCurrent(&surface));
    QVERIFY(sources.isValid());
    logPath = QtApplication::instance()->logFile();
    // Beside the program while its folder takes a new file, else in the user's state folder.
    const QString directory = QCoreApplication::applicationDirPath();
    if (platform::canCreateFilesIn(directory))
        QCOMPARE(logPath, directory + QStringLiteral("/tst_shaderloader.log"));
    else
        QCOMPARE(logPath, platform::userStateFolder() + QStringLiteral("/tst_shaderloader/tst_shaderloader.log"));
}

// Qt repeats every failed compile (message and source) and link on its debug output.
void tst_ShaderLoader::expectWarnings(int failedCompiles, int failedLinks)
{
    for (int i = 0; i < failedCompiles; ++i) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QOpenGLShader::compile\\(")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^\\*\\*\\* Problematic")));
    }
    for (int i = 0; i < failedLinks; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QOpenGLShader::link")));
}

void tst_ShaderLoader::init()
{
    QFile::remove(logPath);
    QDir(logPath).removeRecursively();
    QVERIFY(!QFileInfo::exists(logPath));
    QVERIFY(context->makeCurrent(&surface));
}

void tst_ShaderLoader::cleanupTestCase()
{
    QFile::remove(logPath);
    QDir(logPath).removeRecursively();
}

QString tst_ShaderLoader::writeSource(const QString &name, const QByteArray &source)
{
    const QString path = sources.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
        return QString();
    return path;
}

// What a fresh compile or link of the same sources reports in this context.
QString tst_ShaderLoader::expectedLog(Stage stage, const QByteArray &vertex, const QByteArray &fragment)
{
    if (stage != Stage::Link) {
        QOpenGLShader shader(stage == Stage::Vertex ? QOpenGLShader::Vertex : QOpenGLShader::Fragment);
        if (shader.compileSourceCode(stage == Stage::Vertex ? vertex : fragment))
            return QStringLiteral("(compiled)");
        return shader.log();
    }
    QOpenGLShaderProgram program;
    if (!program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex)
        || !program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) || program.link())
        return QStringLiteral("(did not fail at link)");
    return program.log();
}

QByteArray tst_ShaderLoader::logContent() const
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(no log file)");
    return file.readAll();
}

GLuint tst_ShaderLoader::currentProgram()
{
    GLint program = -1;
    context->functions()->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return GLuint(program);
}

void tst_ShaderLoader::failureWritesLog_data()
{
    QTest::addColumn<QByteArray>("vertex");
    QTest::addColumn<QByteArray>("fragment");
    QTest::addColumn<Stage>("stage");
    QTest::addColumn<int>("attached"); // shaders that compiled and stay attached

    // The fragment source is broken too: had it been compiled, its errors would show.
    QTest::newRow("vertex syntax error") << badVertex << badFragment << Stage::Vertex << 0;
    QTest::newRow("fragment syntax error") << goodVertex << badFragment << Stage::Fragment << 1;
    QTest::newRow("unresolved function at link") << goodVertex << unresolvedFragment << Stage::Link << 2;
}

void tst_ShaderLoader::failureWritesLog()
{
    QFETCH(QByteArray, vertex);
    QFETCH(QByteArray, fragment);
    QFETCH(Stage, stage);
    QFETCH(int, attached);

    expectWarnings(stage == Stage::Link ? 0 : 2, stage == Stage::Link ? 2 : 0);
    const QString expected = expectedLog(stage, vertex, fragment);
    QVERIFY2(expected.contains(QLatin1String("error"), Qt::CaseInsensitive), qPrintable(expected));

    QtOpenGLShaderProgram program(nullptr);
    QVERIFY(!program.load(writeSource(QStringLiteral("v.glsl"), vertex), writeSource(QStringLiteral("f.glsl"), fragment)));
    QCOMPARE(program.shaders().size(), attached);
    QCOMPARE(program.isLinked(), false);
    QCOMPARE(currentProgram(), GLuint(0));
    // Exactly the log as the program holds it, UTF-8, nothing added.
    QCOMPARE(program.log(), expected);
    QCOMPARE(logContent(), expected.toUtf8());
}

// A shader file that cannot be read leaves the program's log as it is (here empty); the log
// file is created all the same.
void tst_ShaderLoader::unreadableFileStillWritesLog()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unable to open file")));
    QtOpenGLShaderProgram program(nullptr);
    QVERIFY(!program.load(sources.filePath(QStringLiteral("missing.glsl")), writeSource(QStringLiteral("f.glsl"), goodFragment)));
    QVERIFY(program.shaders().isEmpty());
    QVERIFY(QFileInfo::exists(logPath));
    QCOMPARE(logContent(), program.log().toUtf8());
}

void tst_ShaderLoader::nonAsciiLogWrittenAsUtf8_data()
{
    QTest::addColumn<QByteArray>("fragment");
    QTest::addColumn<bool>("driverWroteUtf8");
    QTest::addColumn<QString>("written"); // what the file must say, decoded as UTF-8

    // Mesa's preprocessor repeats the text of an #error directive byte for byte, and Qt
    // reads the driver's log as Latin-1. UTF-8 from the driver must reach the file as it
    // was, not encoded a second time; other bytes reach it as the characters Qt read.
    QTest::newRow("UTF-8 in the driver's log")
        << QByteArray("#error Blitz \xe2\x9a\xa1 \xc3\xbc" "ber dem See\nvoid main() {}\n") << true
        << QStringLiteral("#error Blitz \u26a1 \u00fcber dem See");
    QTest::newRow("Latin-1 in the driver's log")
        << QByteArray("#error Blitz \xfc" "ber dem See\nvoid main() {}\n") << false
        << QStringLiteral("#error Blitz \u00fcber dem See");
}

void tst_ShaderLoader::nonAsciiLogWrittenAsUtf8()
{
    QFETCH(QByteArray, fragment);
    QFETCH(bool, driverWroteUtf8);
    QFETCH(QString, written);
    expectWarnings(2, 0);
    const QString expected = expectedLog(Stage::Fragment, goodVertex, fragment);
    QtOpenGLShaderProgram program(nullptr);
    QVERIFY(!program.load(writeSource(QStringLiteral("v.glsl"), goodVertex), writeSource(QStringLiteral("f.glsl"), fragment)));
    QCOMPARE(program.log(), expected);

    const QByteArray content = logContent();
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForName("UTF-8")->toUnicode(content.constData(), content.size(), &state);
    QCOMPARE(state.invalidChars, 0);
    QVERIFY2(text.contains(written), content.constData());
    // The whole log, nothing added.
    QCOMPARE(text, driverWroteUtf8 ? QString::fromUtf8(expected.toLatin1()) : expected);
}

// Two failing programs in a row, the first with the longer log: the file holds the second
// log alone, with nothing of the first left at its end.
void tst_ShaderLoader::secondFailureReplacesLog()
{
    expectWarnings(1, 1);
    const QString vertex = writeSource(QStringLiteral("v.glsl"), goodVertex);
    QtOpenGLShaderProgram first(nullptr);
    QVERIFY(!first.load(vertex, writeSource(QStringLiteral("long.glsl"), manyErrorsFragment)));
    QCOMPARE(logContent(), first.log().toUtf8());

    // Unresolved as in failureWritesLog, under another name: the same failure is written
    // only once a process.
    QtOpenGLShaderProgram second(nullptr);
    QByteArray otherUnresolved = unresolvedFragment;
    otherUnresolved.replace("lightning", "thunder");
    QVERIFY(!second.load(vertex, writeSource(QStringLiteral("short.glsl"), otherUnresolved)));
    QVERIFY(second.log().size() < first.log().size());
    QCOMPARE(logContent(), second.log().toUtf8());
}

void tst_ShaderLoader::successLeavesNoLog_data()
{
    QTest::addColumn<bool>("earlierLog");
    QTest::newRow("no log before") << false;
    QTest::newRow("log of an earlier run") << true;
}

void tst_ShaderLoader::successLeavesNoLog()
{
    QFETCH(bool, earlierLog);
    const QDateTime earlier = QDateTime::currentDateTimeUtc().addDays(-3);
    if (earlierLog) {
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an earlier failure\n");
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.setFileTime(earlier, QFileDevice::FileModificationTime));
        file.close();
    }

    QtOpenGLShaderProgram program(nullptr);
    QVERIFY(program.load(QStringLiteral(":/shader/vertex.glsl"), QStringLiteral(":/shader/fragment.glsl")));
    QVERIFY(program.isLinked());
    QCOMPARE(currentProgram(), program.programId());

    QCOMPARE(QFileInfo::exists(logPath), earlierLog);
    if (earlierLog) {
        QCOMPARE(logContent(), QByteArray("an earlier failure\n"));
        QCOMPARE(QFileInfo(logPath).lastModified().toUTC(), earlier);
    }
}

// The same failure again (another window, another context, another show) leaves the log as
// it is, even when it was removed in between; another failure replaces it.
void tst_ShaderLoader::sameFailureWrittenOnce()
{
    expectWarnings(3, 0);
    const QString vertex = writeSource(QStringLiteral("v.glsl"), goodVertex);
    const QByteArray once = "void main()\n{\n    gl_FragColor = vec4(onceOnly);\n}\n";
    const QByteArray other = "void main()\n{\n    gl_FragColor = vec4(anotherOne);\n}\n";
    QtOpenGLShaderProgram first(nullptr);
    QVERIFY(!first.load(vertex, writeSource(QStringLiteral("once.glsl"), once)));
    QCOMPARE(logContent(), first.log().toUtf8());
    QVERIFY(QFile::remove(logPath));

    QtOpenGLShaderProgram again(nullptr);
    QVERIFY(!again.load(vertex, writeSource(QStringLiteral("once.glsl"), once)));
    QCOMPARE(again.log(), first.log());
    QVERIFY(!QFileInfo::exists(logPath));

    QtOpenGLShaderProgram third(nullptr);
    QVERIFY(!third.load(vertex, writeSource(QStringLiteral("other.glsl"), other)));
    QCOMPARE(logContent(), third.log().toUtf8());
}

#ifndef Q_OS_WIN
void tst_ShaderLoader::unwritableLogSaidOnce_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("a directory in the way") << QStringLiteral("directory");
    QTest::newRow("a full disk") << QStringLiteral("full");
}

// Three failures of two kinds, with a log that cannot be written: the program goes on, and
// says so once on standard error. Said once a process, so each row runs in a child process
// of its own (this program, told by NIVORA_LOG_OBSTACLE to make the obstacle and fail).
void tst_ShaderLoader::unwritableLogSaidOnce()
{
    QFETCH(QString, obstacle);
    const QByteArray said = "Cannot write the failure log " + logPath.toUtf8();
    if (qEnvironmentVariable("NIVORA_LOG_OBSTACLE") == obstacle) {
        if (obstacle == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(logPath));
        else if (!QFile::link(QStringLiteral("/dev/full"), logPath))
            QSKIP("no /dev/full to stand for a full disk");
        const QString vertex = writeSource(QStringLiteral("v.glsl"), goodVertex);
        for (const QByteArray &fragment : {badFragment, badFragment, manyErrorsFragment}) {
            QtOpenGLShaderProgram program(nullptr);
            QVERIFY(!program.load(vertex, writeSource(QStringLiteral("f.glsl"), fragment)));
        }
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NIVORA_LOG_OBSTACLE"), obstacle);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("unwritableLogSaidOnce:%1").arg(QString::fromUtf8(QTest::currentDataTag()))});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    QFile::remove(logPath);
    QDir(logPath).removeRecursively();
    if (output.contains("SKIP   :"))
        QSKIP(output.constData());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
    QVERIFY2(output.count(said) == 1, output.constData());
}
#endif

#ifndef Q_OS_WIN
void tst_ShaderLoader::unwritableLog_data()
{
    QTest::addColumn<bool>("unprivileged");
    QTest::newRow("directory in the way") << false;
    QTest::newRow("directory not writable") << true;
}

// As root every directory is writable, so the second case runs a copy of this program as
// an unprivileged user from a directory it may not write to; that copy finds itself in a
// read-only directory and makes the checks below. (Changing the user needs root; without
// it the case is skipped unless the program's own directory is read-only.)
void tst_ShaderLoader::unwritableLog()
{
    QFETCH(bool, unprivileged);
    const QString directory = QCoreApplication::applicationDirPath();
    const bool readOnlyHere = !QFileInfo(directory).isWritable();

    if (unprivileged && !readOnlyHere) {
        QTemporaryDir home(QDir::temp().filePath(QStringLiteral("nivora-loader-XXXXXX")));
        QVERIFY(home.isValid());
        QVERIFY(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QString copy = home.filePath(QStringLiteral("tst_shaderloader"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        // Its state folder lies in that home too, so no folder at all can take the log.
        environment.remove(QStringLiteral("XDG_STATE_HOME"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("MESA_SHADER_CACHE_DISABLE"), QStringLiteral("true"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                QStringLiteral("--clear-groups"), copy,
                                                QStringLiteral("unwritableLog:directory not writable")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        if (child.exitCode() != 0 && output.startsWith("setpriv:"))
            QSKIP(qPrintable(QStringLiteral("cannot run as another user: %1").arg(QString::fromLocal8Bit(output.trimmed()))));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : tst_ShaderLoader::unwritableLog(directory not writable)"), output.constData());
        QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("tst_shaderloader")});
        return;
    }

    if (!unprivileged)
        QVERIFY(QDir().mkpath(logPath));
    expectWarnings(1, 0);
    const QStringList before = QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QtOpenGLShaderProgram program(nullptr);
    QVERIFY(!program.load(writeSource(QStringLiteral("v.glsl"), badVertex), writeSource(QStringLiteral("f.glsl"), goodFragment)));
    QVERIFY(!program.log().isEmpty());
    QCOMPARE(QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QCOMPARE(QFileInfo(logPath).isDir(), !unprivileged);
    if (!unprivileged)
        QVERIFY(QDir(logPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
#endif

NIVORA_TEST_MAIN(tst_ShaderLoader)
#include "tst_shaderloader.moc"
