/*
 * Draws one window-filling square with a shader program at a given shader time and presents it,
 * either straight into the window, at a reduced size that is then stretched, or through a
 * multisampled framebuffer resolved into a texture. initialize() has to succeed first, and the
 * framebuffers it creates decide which path drawFrame() takes. Both drawing and probing rely on
 * the program staying bound between calls, so a path that releases it binds it again before
 * returning. The default framebuffer is likewise bound again after each off-screen pass.
 */
#include "floorwindow.h"

#include <QByteArray>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>
#include <QVector2D>
#include <QtGui/qopengl.h>

namespace {

// The square the render widget draws: positions, texture coordinates and strip indices.
const GLfloat positions[] = {-1, -1, 0, -1, 1, 0, 1, -1, 0, 1, 1, 0};
// The second coordinate runs downwards: the top corners get 0 and the bottom corners 1, the
// reverse of drawTexture().
const GLfloat texCoords[] = {0, 1, 0, 0, 1, 1, 1, 0};
// As a strip these give triangles 0-1-2 and 1-2-3, which share the diagonal from top left to
// bottom right.
const GLushort indices[] = {0, 1, 2, 3};

// Probe size: an odd height puts a row exactly at p.y = 0, where the cloud term vanishes.
const int probeWidth = 64;
// Row 16 has its pixel centres at 16.5, half of 33. With 32 rows the nearest centres, 15.5 and
// 16.5, would lie on either side of the middle.
const int probeHeight = 33;

} // namespace

FloorWindow::FloorWindow(const QSize &size, int samples, bool composedPath, const QString &shaders)
    : composed(composedPath)
    , sceneSamples(samples)
    , shaderFolder(shaders)
{
    setSurfaceType(QSurface::OpenGLSurface);
    QSurfaceFormat surfaceFormat = QSurfaceFormat::defaultFormat();
    // In the composed path the samples belong to the scene renderbuffer, so the window itself asks
    // for none.
    surfaceFormat.setSamples(composed ? 0 : samples);
    setFormat(surfaceFormat);
    resize(size);
    setFlags(Qt::Window | Qt::FramelessWindowHint);
}

FloorWindow::~FloorWindow()
{
    // The GL objects belong to this window's context.
    if (context && context->makeCurrent(this)) {
        // Released here rather than by the member's destructor, because deleting GL objects needs
        // the context to be current.
        program.reset();
        glDeleteBuffers(3, buffers);
        if (probeFbo) {
            glDeleteFramebuffers(1, &probeFbo);
            glDeleteRenderbuffers(1, &probeColor);
        }
        if (scaledFbo) {
            glDeleteFramebuffers(1, &scaledFbo);
            glDeleteTextures(1, &scaledTexture);
        }
        if (sceneFbo) {
            glDeleteFramebuffers(1, &sceneFbo);
            glDeleteRenderbuffers(1, &sceneColor);
            glDeleteFramebuffers(1, &resolveFbo);
            glDeleteTextures(1, &resolveTexture);
            glDeleteTextures(1, &overlayTexture);
        }
        context->doneCurrent();
    }
}

bool FloorWindow::initialize()
{
    // The native window must exist before makeCurrent() can use it as a surface, and initialize()
    // runs before show().
    create();
    context.reset(new QOpenGLContext);
    context->setFormat(requestedFormat());
    if (!context->create() || !context->makeCurrent(this)) {
        errorText = QStringLiteral("no OpenGL context");
        return false;
    }
    // Resolves the GL entry points for the current context, so it comes after makeCurrent() and
    // before the first gl call.
    initializeOpenGLFunctions();

    program.reset(new QOpenGLShaderProgram);
    // The chain stops at the first step that fails. On success the program is left bound, as
    // drawSquare() expects.
    if (!program->addShaderFromSourceFile(QOpenGLShader::Vertex, shaderFolder + QStringLiteral("/vertex.glsl"))
        || !program->addShaderFromSourceFile(QOpenGLShader::Fragment, shaderFolder + QStringLiteral("/fragment.glsl"))
        || !program->link() || !program->bind()) {
        errorText = QStringLiteral("shader build failed: ") + program->log();
        return false;
    }

    glGenBuffers(3, buffers);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ARRAY_BUFFER, sizeof texCoords, texCoords, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glBufferData(GL_ARRAY_BUFFER, sizeof positions, positions, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The probe has a single sample per pixel, because glReadPixels cannot read from a
    // multisampled framebuffer.
    glGenRenderbuffers(1, &probeColor);
    glBindRenderbuffer(GL_RENDERBUFFER, probeColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, probeWidth, probeHeight);
    glGenFramebuffers(1, &probeFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, probeFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, probeColor);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The window's framebuffer is asked for by name, since on some platforms it is not 0.
    glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    if (!complete) {
        errorText = QStringLiteral("probe framebuffer incomplete");
        return false;
    }

    if (composed && !createComposition()) {
        errorText = QStringLiteral("composition framebuffers incomplete");
        return false;
    }
    // At scale 1 or above scaledFbo stays 0, and drawFrame() takes that as the sign to draw at
    // full size.
    if (drawScale < 1.0 && !createScaled()) {
        errorText = QStringLiteral("scaled framebuffer incomplete");
        return false;
    }
    setupStateAndProjection();
    return true;
}

bool FloorWindow::createComposition()
{
    // The attachments get the window's size at this moment and are not rebuilt later, while
    // drawFrame() uses the current size; the window must keep its size after initialize().
    const int w = width(), h = height();
    glGenRenderbuffers(1, &sceneColor);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    QOpenGLContext::currentContext()->extraFunctions()->glRenderbufferStorageMultisample(
        GL_RENDERBUFFER, sceneSamples, GL_RGBA8, w, h);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    const auto texture = [w, h, this](const void *pixels) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // The default minifying filter expects mipmaps, which these textures lack; nearest also
        // suits a copy of one texel to one pixel.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        return id;
    };
    // Null pixels only reserve storage; the resolve in drawFrame() fills it.
    resolveTexture = texture(nullptr);
    const QByteArray transparent(w * h * 4, '\0');
    overlayTexture = texture(transparent.constData());
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveTexture, 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    return complete;
}

bool FloorWindow::createScaled()
{
    // The program's rounding of the scaled size.
    scaledSize = QSize(qRound(width() * drawScale), qRound(height() * drawScale));
    glGenTextures(1, &scaledTexture);
    glBindTexture(GL_TEXTURE_2D, scaledTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The default repeat mode would let linear filtering mix in texels from the opposite edge
    // along the window's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, scaledSize.width(), scaledSize.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &scaledFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scaledTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    return complete;
}

void FloorWindow::drawScaledFrame(float seconds)
{
    glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo);
    glViewport(0, 0, scaledSize.width(), scaledSize.height());
    // The resolution given to the shader has to match the viewport. At scale 0.5 a 1920x1080
    // window gives 960x540 for both.
    drawSquare(float(scaledSize.width()), float(scaledSize.height()), seconds);
    glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    glViewport(0, 0, width(), height());
    program->release();
    ::glEnable(GL_TEXTURE_2D);
    drawTexture(scaledTexture);
    ::glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    program->bind();
    context->swapBuffers(this);
}

// Expects the program to be released, and leaves the texture bound for the caller to unbind.
// Coordinate 0 is at the bottom, where a framebuffer texture has its first row, so the picture
// stays upright.
void FloorWindow::drawTexture(GLuint texture)
{
    // A full-window textured square through the fixed-function pipeline.
    glBindTexture(GL_TEXTURE_2D, texture);
    ::glBegin(GL_TRIANGLE_STRIP);
    ::glTexCoord2f(0, 0);
    ::glVertex2f(-1, -1);
    ::glTexCoord2f(1, 0);
    ::glVertex2f(1, -1);
    ::glTexCoord2f(0, 1);
    ::glVertex2f(-1, 1);
    ::glTexCoord2f(1, 1);
    ::glVertex2f(1, 1);
    ::glEnd();
}

void FloorWindow::setupStateAndProjection()
{
    // The render widget's projection, so that the fragment work is the same.
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    ::glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
}

// Draws into whatever framebuffer and viewport the caller has set; the program must be bound, as
// the uniforms go to it.
void FloorWindow::drawSquare(float width, float height, float seconds)
{
    program->setUniformValue("iResolution", QVector2D(width, height));
    program->setUniformValue("iTime", seconds);

    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    // With a buffer bound, the null pointer means offset 0 in it. The call records that buffer, so
    // binding another one afterwards does not disturb it.
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[0]);
    // The index buffer must still be bound here, as null is an offset into it.
    glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void FloorWindow::drawFrame(float seconds)
{
    // Each window has its own context, and another one may have been made current since the last
    // frame.
    context->makeCurrent(this);
    glViewport(0, 0, width(), height());
    // Tested before the composed path, so a scale below 1 takes precedence over it.
    if (scaledFbo) {
        drawScaledFrame(seconds);
        return;
    }
    if (!composed) {
        drawSquare(float(width()), float(height()), seconds);
        context->swapBuffers(this);
        return;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    drawSquare(float(width()), float(height()), seconds);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // Copying from a multisampled to a single-sampled framebuffer merges the samples of each
    // pixel; GL requires both rectangles to have the same size for this.
    QOpenGLContext::currentContext()->extraFunctions()->glBlitFramebuffer(
        0, 0, width(), height(), 0, 0, width(), height(), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    glFlush();

    program->release();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawTexture(resolveTexture);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    drawTexture(overlayTexture);
    // Left on, blending would also apply to the square of the next frame.
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    program->bind();
    context->swapBuffers(this);
}

// Nothing is swapped, so the window keeps its picture. The viewport stays at the probe's size,
// which is harmless because drawFrame() sets its own.
bool FloorWindow::hasBolt(float seconds)
{
    context->makeCurrent(this);
    glBindFramebuffer(GL_FRAMEBUFFER, probeFbo);
    glViewport(0, 0, probeWidth, probeHeight);
    drawSquare(float(probeWidth), float(probeHeight), seconds);
    uchar row[probeWidth * 4];
    // Reads row 33 / 2 = 16 as 64 * 4 = 256 bytes, and waits until the GPU has finished drawing
    // it.
    glReadPixels(0, probeHeight / 2, probeWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
    // Without a bolt the middle row is exactly black; the bolt's glow reaches every pixel.
    for (int i = 0; i < probeWidth * 4; i += 4) {
        // A channel value of 1 out of 255 still counts as black, and alpha at i + 3 is ignored.
        // One brighter pixel is enough to answer.
        if (row[i] > 1 || row[i + 1] > 1 || row[i + 2] > 1)
            return true;
    }
    return false;
}
