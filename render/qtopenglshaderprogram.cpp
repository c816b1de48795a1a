#include "render/qtopenglshaderprogram.h"

#include "app/qtapplication.h"

#include <QFile>
#include <QSet>
#include <QTextCodec>

namespace {

// Qt takes the driver's log bytes as Latin-1, so a driver that writes UTF-8 (Mesa repeats
// the offending source text, which may be any UTF-8) would come out double-encoded. Where
// the bytes are valid UTF-8 they are the text as the driver wrote it; otherwise the text is
// what Qt read, encoded as UTF-8. Either way the file is UTF-8.
QByteArray failureLogText(const QString &log)
{
    const QByteArray driverBytes = log.toLatin1();
    if (QString::fromLatin1(driverBytes) == log) {
        QTextCodec::ConverterState state;
        QTextCodec::codecForName("UTF-8")->toUnicode(driverBytes.constData(), driverBytes.size(), &state);
        if (state.invalidChars == 0 && state.remainingChars == 0)
            return driverBytes;
    }
    return log.toUtf8();
}

// Says once over the process's life, on standard error, that the failure log could not be
// written: every later failure would only repeat it.
void sayUnwritable(const QFile &file)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    qWarning("Cannot write the failure log %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
}

} // namespace

QtOpenGLShaderProgram::QtOpenGLShaderProgram(QObject *parent)
    : QOpenGLShaderProgram(parent)
{
    setObjectName(QStringLiteral("QtOpenGLShaderProgram"));
}

QtOpenGLShaderProgram::~QtOpenGLShaderProgram() = default;

bool QtOpenGLShaderProgram::load(const QString &vertexFile, const QString &fragmentFile)
{
    if (addShaderFromSourceFile(QOpenGLShader::Vertex, vertexFile)
        && addShaderFromSourceFile(QOpenGLShader::Fragment, fragmentFile)
        && link()
        && bind()) {
        return true;
    }
    return writeFailureLog(log());
}

bool QtOpenGLShaderProgram::writeFailureLog(const QString &text)
{
    // A failure's text says what failed and what is drawn instead, so an equal text is the
    // same kind of failure: every window, every new context and every show would repeat it.
    // Each kind is written once over the process's life, whether or not that worked.
    static QSet<QString> written;
    if (written.contains(text))
        return false;
    written.insert(text);

    QFile file(QtApplication::instance()->logFile());
    if (!file.open(QIODevice::WriteOnly)) {
        sayUnwritable(file);
        return false;
    }
    const QByteArray bytes = failureLogText(text);
    // A full disk shows in the write or only in the flush of close().
    const bool whole = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!whole)
        sayUnwritable(file);
    return false;
}
