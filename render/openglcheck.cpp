#include "render/openglcheck.h"

#include "platform/openglwidgets.h"
#include "render/qtopenglshaderprogram.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace openglcheck {

bool hasShaders(QOpenGLContext *context)
{
    if (!context || !QOpenGLShaderProgram::hasOpenGLShaderPrograms(context))
        return false;
    if (context->isOpenGLES() || context->format().majorVersion() >= 2)
        return true;
    return context->hasExtension(QByteArrayLiteral("GL_ARB_vertex_shader"))
        && context->hasExtension(QByteArrayLiteral("GL_ARB_fragment_shader"));
}

namespace {

QString glString(QOpenGLContext *context, GLenum name)
{
    const GLubyte *text = context->functions()->glGetString(name);
    return text ? QString::fromLatin1(reinterpret_cast<const char *>(text)) : QStringLiteral("(unknown)");
}

} // namespace

void logNoShaders(QOpenGLContext *context)
{
    const QString what = context
        ? QStringLiteral("This OpenGL has no shader programs: version %1, renderer %2.\n")
              .arg(glString(context, GL_VERSION), glString(context, GL_RENDERER))
        : QStringLiteral("No OpenGL context could be made.\n");
    QtOpenGLShaderProgram::writeFailureLog(what + QStringLiteral("Drawn instead: a black screen.\n"));
}

void keepWidgetsRasterWithoutShaders()
{
    if (!platform::rasterWidgetsWithoutShaders())
        return;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    const bool current = surface.isValid() && context.create() && context.makeCurrent(&surface);
    const bool shaders = current && hasShaders(&context);
    if (!shaders)
        logNoShaders(current ? &context : nullptr);
    if (current)
        context.doneCurrent();
    if (!shaders)
        QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

bool widgetsStayRaster()
{
    return QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets);
}

} // namespace openglcheck
