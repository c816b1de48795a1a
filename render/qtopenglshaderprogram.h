#ifndef NIVORA_RENDER_QTOPENGLSHADERPROGRAM_H
#define NIVORA_RENDER_QTOPENGLSHADERPROGRAM_H

#include <QOpenGLShaderProgram>

// A shader program that builds and binds itself from two files and records the
// compiler's or linker's log in the failure log when a step fails.
class QtOpenGLShaderProgram : public QOpenGLShaderProgram
{
    Q_OBJECT

public:
    explicit QtOpenGLShaderProgram(QObject *parent);
    ~QtOpenGLShaderProgram() override;

    // Needs the context that will use the program to be current. True when both stages
    // compiled, the program linked and it is now bound.
    bool load(const QString &vertexFile, const QString &fragmentFile);

    // Replaces the failure log with `text`, in which a driver's log may stand as Qt read it
    // (see the .cpp), unless the same text was written before by this process. A log that
    // cannot be written (no folder takes it, a full disk) is said once on standard error.
    // Always false, the result of a load that failed.
    static bool writeFailureLog(const QString &text);
};

#endif
