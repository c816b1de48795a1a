#ifndef NIVORA_BENCH_FLOORWINDOW_H
#define NIVORA_BENCH_FLOORWINDOW_H

#include <QOpenGLFunctions>
#include <QScopedPointer>
#include <QWindow>

class QOpenGLContext;
class QOpenGLShaderProgram;

// The least a program can do to show the same picture: a bare OpenGL window whose context
// compiles the same shader resources, sets the same GL state and projection and draws the
// same square straight into the window's own (multisampled) framebuffer, then swaps. No
// widget, no framebuffer object, no composition.
class FloorWindow : public QWindow, protected QOpenGLFunctions
{
public:
    // With `composed`, the square goes into a framebuffer object of `samples` samples that
    // is resolved into a texture and then drawn into a single-sampled window the way a
    // composing toolkit does: clear, the texture, a transparent overlay blended on top.
    // That copies the passes the render widget's composition adds, without the widget.
    // `shaders` is the resource folder of vertex.glsl and fragment.glsl.
    FloorWindow(const QSize &size, int samples, bool composed = false,
                const QString &shaders = QStringLiteral(":/shader"));
    ~FloorWindow() override;

    // Creates the context, the program and the buffers. False, with error() set, on failure.
    bool initialize();
    QString error() const { return errorText; }

    // Draws the square at `scale` of the window's width and height into a framebuffer
    // object and scales that up over the window with linear filtering, as the program does
    // on a slow driver; 1 (the default) draws at full size. Call before initialize().
    void setScale(qreal scale) { drawScale = scale; }

    // Draws one frame at the given shader time and presents it.
    void drawFrame(float seconds);

    // Whether the picture at this shader time has a lightning bolt: drawn off screen into a
    // small framebuffer whose middle row is black exactly when there is none.
    bool hasBolt(float seconds);

private:
    void setupStateAndProjection();
    void drawSquare(float width, float height, float seconds);
    bool createComposition();
    bool createScaled();
    void drawScaledFrame(float seconds);
    void drawTexture(GLuint texture);

    QScopedPointer<QOpenGLContext> context;
    QScopedPointer<QOpenGLShaderProgram> program;
    GLuint buffers[3] = {0, 0, 0};
    GLuint probeFbo = 0;
    GLuint probeColor = 0;
    bool composed = false;
    int sceneSamples = 0;
    GLuint sceneFbo = 0;
    GLuint sceneColor = 0;
    GLuint resolveFbo = 0;
    GLuint resolveTexture = 0;
    GLuint overlayTexture = 0;
    qreal drawScale = 1.0;
    QSize scaledSize;
    GLuint scaledFbo = 0;
    GLuint scaledTexture = 0;
    QString errorText;
    QString shaderFolder;
};

#endif
