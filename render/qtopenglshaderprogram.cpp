#include "render/qtopenglshaderprogram.h"

#include "app/qtapplication.h"

#include <QFile>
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
    QFile file(QtApplication::instance()->logFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(failureLogText(text));
    file.close();
    return false;
}
