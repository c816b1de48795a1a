#include "render/qtnivora.h"

#include "platform/displaycheck.h"
#include "platform/displaypower.h"
#include "platform/skychoices.h"
#include "render/openglcheck.h"
#include "render/qtgeometrysquare.h"
#include "render/qtopenglshaderprogram.h"
#include "render/scaledframe.h"
#include "render/shadertime.h"
#include "render/skyclock.h"

#include <QHideEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <QShowEvent>
#include <QTimerEvent>
#include <QVector2D>
#include <QWindow>
#include <QtGui/qopengl.h>

namespace {

const QString shippedVertex = QStringLiteral(":/shader/vertex.glsl");
const QString shippedFragment = QStringLiteral(":/shader/fragment.glsl");
// The same picture without the work the shipped pair saves: it needs nothing beyond what
// every driver with shaders offers (the vertex stage hands nothing on to the fragments).
const QString fallbackVertex = QStringLiteral(":/shader/reference/vertex.glsl");
const QString fallbackFragment = QStringLiteral(":/shader/fallback/fragment.glsl");

// A failed program's log for the failure log: empty when the driver would not even create
// a shader object, which it then refuses without a word.
QString driverMessage(const QOpenGLShaderProgram &program)
{
    const QString message = program.log().trimmed();
    return message.isEmpty() ? QStringLiteral("(no message from the driver)") : message;
}

// Every display is off: nothing drawn now could be seen.
bool displaysOff()
{
    const platform::DisplayPower *power = platform::DisplayPower::instance();
    return power && power->allOff();
}

} // namespace

QtNivora::QtNivora(QWidget *parent, Qt::WindowFlags flags)
    : QOpenGLWidget(parent, flags)
{
    setObjectName(QStringLiteral("QtNivora"));

    // No samples: the picture is one square over the whole viewport, so every sample of a
    // pixel is covered and takes the one colour its fragment shader run gives; the resolved
    // 4-sample picture is this one pixel for pixel, at four times the framebuffer's memory
    // and a resolve every frame. Only a driver told to shade every sample on its own
    // (supersampling forced in its settings) would have drawn a softer picture with them.
    // Every frame covers every sample of the framebuffer, so Qt need not clear it first.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);

    ownClock.reset(new SkyClock);
    clock = ownClock;
    square.reset(new QtGeometrySquare(this));
    program.reset(new QtOpenGLShaderProgram(this));

    if (platform::DisplayPower *power = platform::DisplayPower::instance())
        connect(power, &platform::DisplayPower::changed, this, [this] { followDisplays(); });
    // Emitted once the window's buffer swap has returned: the whole frame's work is done.
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] { measureFrame(); });
    scaler.setInterval(platform::frameInterval(framesPerSecond));
}

QtNivora::~QtNivora()
{
    // The program and the buffers are freed in this widget's context (a no-op for a widget
    // that never initialised OpenGL). The members then go program first.
    makeCurrent();
    // A widget deleted while shown leaves the sky it shared.
    if (shown)
        clock->unwatch();
}

void QtNivora::timerEvent(QTimerEvent *event)
{
    QOpenGLWidget::timerEvent(event);
    if (event->timerId() == repaintTimer.timerId() && !drawOnWindow())
        update();
}

QSize QtNivora::sizeHint() const
{
    return minimumSizeHint() * 2.0;
}

QSize QtNivora::minimumSizeHint() const
{
    return inchBox(this);
}

QSize QtNivora::inchBox(const QWidget *widget)
{
    // One logical inch high, with the screen's aspect ratio. Without a usable screen the
    // box is one inch square.
    const QScreen *s = widget->screen();
    const QSize screenSize = s ? s->size() : QSize();
    if (screenSize.height() <= 0 || screenSize.width() <= 0)
        return QSize(widget->logicalDpiX(), widget->logicalDpiY());
    return QSize(widget->logicalDpiX() * screenSize.width() / screenSize.height(), widget->logicalDpiY());
}

void QtNivora::setFrameRate(int rate)
{
    framesPerSecond = qBound(platform::lowestFrameRate, rate, platform::highestFrameRate);
    scaler.setInterval(platform::frameInterval(framesPerSecond));
    // A running timer takes the new interval at once.
    if (repaintTimer.isActive()) {
        repaintTimer.stop();
        followDisplays();
    }
}

int QtNivora::frameRate() const
{
    return framesPerSecond;
}

void QtNivora::setLightning(bool lightning)
{
    lightningOn = lightning;
    update();
}

bool QtNivora::lightning() const
{
    return lightningOn;
}

void QtNivora::setSkyArea(const QRect &whole, const QRect &part)
{
    skyWhole = whole;
    skyPart = part;
    update();
}

void QtNivora::shareClock(const QSharedPointer<SkyClock> &shared)
{
    const QSharedPointer<SkyClock> next = shared ? shared : ownClock;
    if (next == clock)
        return;
    if (shown) {
        clock->unwatch();
        next->watch();
    }
    clock = next;
}

void QtNivora::setDark(bool isDark)
{
    dark = isDark;
}

bool QtNivora::isDark() const
{
    return dark;
}

void QtNivora::setAdaptiveScale(bool on)
{
    adaptive = on;
}

bool QtNivora::adaptiveScale() const
{
    return adaptive;
}

qreal QtNivora::renderScale() const
{
    if (forcedScale > 0.0)
        return forcedScale;
    // The parts of one picture across several monitors meet at their edges only when every
    // part is drawn alike: each widget measures its own frames and would settle at a scale
    // of its own, so a part is always drawn at full size.
    return adaptive && skyWhole.isNull() ? scaler.scale() : 1.0;
}

void QtNivora::forceRenderScale(qreal scale)
{
    forcedScale = scale > 0.0 ? qBound(FrameScaler::lowestScale, scale, 1.0) : 0.0;
    update();
}

void QtNivora::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    // Shows come from show() and from the window system (a window restored from the task
    // bar); however they follow one another, one timer runs, never a second.
    if (!shown) {
        // Shown again, the first widget of a sky starts its time anew: no picture of it was
        // seen since all of them were hidden. (At the first show the time has just begun.)
        if (hiddenOnce && clock->watchers() == 0)
            clock->restart();
        clock->watch();
    }
    shown = true;
    followDisplays();
}

void QtNivora::hideEvent(QHideEvent *event)
{
    QOpenGLWidget::hideEvent(event);
    // A hidden widget does not paint, so nothing is woken for it. The clock of "iTime" runs
    // on for the other widgets of the sky.
    if (shown)
        clock->unwatch();
    shown = false;
    hiddenOnce = true;
    repaintTimer.stop();
}

void QtNivora::followDisplays()
{
    // While every display is off nothing is seen, so nothing is woken to paint either; the
    // clock of "iTime" starts anew when they wake, since the picture at that moment follows
    // nothing that was seen.
    const bool off = displaysOff();
    if (asleep && !off)
        clock->restart();
    asleep = off;
    if (!shown || black || off)
        repaintTimer.stop();
    else if (!repaintTimer.isActive())
        repaintTimer.start(platform::frameInterval(framesPerSecond), Qt::CoarseTimer, this);
}

void QtNivora::initializeGL()
{
    QOpenGLWidget::initializeGL();
    initializeOpenGLFunctions();

    // QOpenGLWidget initialises again, with a new context, when the widget moves to another
    // window. The program and the buffers of the old context are of no use in the new one
    // (drawing from them would read client memory at address 0), so they are made anew.
    if (initialized) {
        program.reset(new QtOpenGLShaderProgram(this));
        square.reset(new QtGeometrySquare(this));
        scaledFrame.reset();
    }
    initialized = true;
    opaqueAlpha = platform::onWayland();

    // The widget's own time starts before its first picture; a shared one is started by
    // the first of its widgets to be shown.
    if (clock == ownClock)
        ownClock->restart();
    loadProgram();
    findUniforms();
    if (!black)
        square->initialize();
    setupProjection();
    // Black needs no repaints of its own: the paints that Qt asks for (an expose, a resize)
    // clear it again.
    followDisplays();
}

void QtNivora::loadProgram()
{
    black = dark;
    if (dark)
        return;
    // Without this check Qt would call shader functions that such a driver does not have.
    if (!openglcheck::hasShaders(context())) {
        black = true;
        openglcheck::logNoShaders(context());
        return;
    }
    if (program->load(shippedVertex, shippedFragment))
        return;

    QString report = QStringLiteral("The driver refused the shaders %1 and %2:\n%3\n")
                         .arg(shippedVertex, shippedFragment, driverMessage(*program));
    // A program that failed keeps what it compiled: the fallback pair gets a new one.
    program.reset(new QtOpenGLShaderProgram(this));
    if (program->load(fallbackVertex, fallbackFragment)) {
        report += QStringLiteral("Drawn instead: the fallback shaders %1 and %2, the same picture, more slowly.\n")
                      .arg(fallbackVertex, fallbackFragment);
    } else {
        black = true;
        report += QStringLiteral("The driver refused the fallback shaders %1 and %2 too:\n%3\n"
                                 "Drawn instead: a black screen.\n")
                      .arg(fallbackVertex, fallbackFragment, driverMessage(*program));
    }
    QtOpenGLShaderProgram::writeFailureLog(report);
}

void QtNivora::findUniforms()
{
    // A new program starts with every uniform at 0: what drawSky last set is forgotten.
    uniforms = Uniforms();
    if (black)
        return;
    uniforms.resolution = program->uniformLocation("iResolution");
    uniforms.offset = program->uniformLocation("iOffset");
    uniforms.noLightning = program->uniformLocation("iNoLightning");
    uniforms.time = program->uniformLocation("iTime");
}

void QtNivora::setupProjection()
{
    // QOpenGLFunctions has no matrix calls: these go to the GL library itself.
    ::glMatrixMode(GL_PROJECTION);
    ::glLoadIdentity();
    ::glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    ::glMatrixMode(GL_MODELVIEW);
    ::glLoadIdentity();
}

void QtNivora::resizeGL(int w, int h)
{
    QOpenGLWidget::resizeGL(w, h);
    glViewport(0, 0, w, h);
    setupProjection();
}

void QtNivora::paintGL()
{
    QOpenGLWidget::paintGL();

    // Qt paints the widget from its first resize, before its window is on the screen, and
    // that frame is never shown; the expose that follows paints again. A full-screen frame
    // costs up to a second on a software rasteriser, so only a window on the screen is drawn,
    // and nothing while every display is off (an expose may still ask for a paint then).
    const QWindow *shownIn = window()->windowHandle();
    if (!shownIn || !shownIn->isExposed() || displaysOff())
        return;

    if (black || dark) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }

    const qreal scale = renderScale();
    frameStart.start();
    if (scale < 1.0)
        drawScaled(scale, defaultFramebufferObject());
    else
        drawSkyNow();
    if (opaqueAlpha)
        makeOpaque();
}

void QtNivora::makeOpaque()
{
    // The sky's alpha is 0. A Wayland compositor blends a window's buffer by its alpha, so
    // the sky would be added to whatever lies below (the desktop's background, the dialog's
    // backdrop); the colours stay as drawn and only alpha becomes 1.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

bool QtNivora::drawOnWindow()
{
    // A scaled picture is drawn into a frame buffer of its own and scaled up all the same, so
    // a window of its own can take it straight: Qt's composition would scale it into the
    // widget's framebuffer, clear the window, copy that framebuffer into it and blend the
    // window's empty raster layer over it, three passes over every pixel of the screen that
    // change none. Paints that Qt asks for (an expose, a resize, a grab) still go through
    // paintGL and the composition, so they show the same picture.
    QWindow *surface = windowHandle();
    const qreal scale = renderScale();
    if (!isWindow() || scale >= 1.0 || black || dark || !initialized || !surface || !surface->isExposed()
        || displaysOff())
        return false;
    QOpenGLContext *gl = context();
    if (!gl || !gl->makeCurrent(surface))
        return false;
    frameStart.start();
    drawScaled(scale, gl->defaultFramebufferObject());
    if (opaqueAlpha)
        makeOpaque();
    gl->swapBuffers(surface);
    measureFrame();
    // Qt's own paints find the widget's framebuffer bound, as they expect.
    makeCurrent();
    return true;
}

void QtNivora::drawScaled(qreal scale, GLuint target)
{
    // The same rounding as drawSky's, so that the picture fills the frame buffer exactly.
    const QSizeF full = QSizeF(size()) * devicePixelRatioF();
    const QSize pixels(qRound(full.width() * scale), qRound(full.height() * scale));
    if (!scaledFrame)
        scaledFrame.reset(new ScaledFrame);
    scaledFrame->begin(pixels);
    drawScale = scale;
    drawSkyNow();
    drawScale = 1.0;
    scaledFrame->end(target, QSize(qRound(full.width()), qRound(full.height())));
    // The next frame's uniforms go to the sky's program again.
    program->bind();
}

void QtNivora::measureFrame()
{
    if (!frameStart.isValid())
        return;
    // A forced scale is not the scaler's: what it costs says nothing about the scaler's own.
    if (adaptive && forcedScale <= 0.0)
        scaler.addFrame(double(frameStart.nsecsElapsed()) / 1e6);
    frameStart.invalidate();
}

void QtNivora::drawSkyNow()
{
    const SkyClock::Reading now = clock->read();
    if (!now.fading()) {
        drawSky(shaderSeconds(now.seconds));
        return;
    }
    // The old sky covers every pixel; the new one goes over it at a constant weight (the
    // shader's alpha is 0, so the weight cannot come from the fragments).
    drawSky(shaderSeconds(now.previousSeconds));
    glEnable(GL_BLEND);
    glBlendColor(0.0f, 0.0f, 0.0f, float(now.blend));
    glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
    drawSky(shaderSeconds(now.seconds));
    glDisable(GL_BLEND);
}

void QtNivora::drawSky(float time)
{
    // The framebuffer's size in device pixels, which is what gl_FragCoord counts: with a
    // device pixel ratio of 1 this is width() x height(). A part of a larger picture gives
    // the whole one's size, and its own corner within it (gl_FragCoord counts from the
    // bottom). A scaled frame scales all three alike.
    const qreal ratio = devicePixelRatioF() * drawScale;
    QSizeF pixels = QSizeF(size()) * ratio;
    QPointF offset;
    if (!skyWhole.isNull()) {
        pixels = QSizeF(skyWhole.size()) * ratio;
        offset = QPointF(skyPart.left() - skyWhole.left(), skyWhole.bottom() - skyPart.bottom()) * ratio;
    }
    // The program keeps a uniform's value from frame to frame, so only a change is set.
    const QVector2D resolution(float(qRound(pixels.width())), float(qRound(pixels.height())));
    const QVector2D corner(float(qRound(offset.x())), float(qRound(offset.y())));
    const GLint noLightning = lightningOn ? 0 : 1;
    if (resolution != uniforms.resolutionSet) {
        program->setUniformValue(uniforms.resolution, resolution);
        uniforms.resolutionSet = resolution;
    }
    if (corner != uniforms.offsetSet) {
        program->setUniformValue(uniforms.offset, corner);
        uniforms.offsetSet = corner;
    }
    if (noLightning != uniforms.noLightningSet) {
        program->setUniformValue(uniforms.noLightning, noLightning);
        uniforms.noLightningSet = noLightning;
    }
    program->setUniformValue(uniforms.time, time);
    square->draw();
}
