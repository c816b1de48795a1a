#ifndef NIVORA_RENDER_QTNIVORA_H
#define NIVORA_RENDER_QTNIVORA_H

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QRect>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QVector2D>

#include "render/framescaler.h"

class QtGeometrySquare;
class SkyClock;
class QtOpenGLShaderProgram;
class ScaledFrame;

// The OpenGL widget that shows the animated sky: a square over the whole viewport,
// coloured by the fragment shader, repainted at its frame rate (40 a second, every 25 ms,
// unless told otherwise) while it is shown and some display is on. A driver that refuses
// the shipped shaders gets the fallback pair, which draws the same picture more slowly; one
// that refuses both, or has no shaders at all, gets a black widget, cleared when it is
// painted and not woken by the timer. With an adaptive scale, a widget whose frames cannot
// keep the cadence draws its picture smaller and scales it up (FrameScaler chooses how much).
class QtNivora : public QOpenGLWidget, public QOpenGLFunctions
{
    Q_OBJECT

public:
    QtNivora(QWidget *parent, Qt::WindowFlags flags);
    ~QtNivora() override;

    // The widget's smallest size at `widget`'s screen: one logical inch high, with the
    // screen's aspect ratio. Its preferred size is twice that.
    static QSize inchBox(const QWidget *widget);

    // Repaints a second, from 5 to 40; the clock of "iTime" runs on at its own pace.
    void setFrameRate(int framesPerSecond);
    int frameRate() const;
    // Whether the bolt flashes; without it the sky is clouds alone.
    void setLightning(bool lightning);
    bool lightning() const;
    // Shows the part `part` of one picture that covers `whole`, both in the same logical
    // coordinates (a monitor's geometry within the bounding box of the whole desk), so that
    // the widgets of several monitors show one sky. Null rectangles, as at the start: the
    // widget's own picture.
    void setSkyArea(const QRect &whole, const QRect &part);
    // Takes "iTime" from `clock` instead of from the widget's own, which starts at the
    // widget's OpenGL initialisation: widgets that show parts of one sky share one clock,
    // so that the clouds and the bolts meet at their edges and the sky is renewed in all of
    // them at once. A test gives a clock with a source of its own. Null: the widget's own.
    void shareClock(const QSharedPointer<SkyClock> &clock);
    // Black instead of the sky: nothing is compiled, nothing repaints. Set before the widget
    // is first shown.
    void setDark(bool dark);
    bool isDark() const;
    // Whether the picture is drawn smaller, down to half the width and height, when frames
    // at full size cannot keep the frame rate. Off by default: the picture is always drawn
    // at full size, pixel for pixel. A part of a larger picture (setSkyArea) is always drawn
    // at full size.
    void setAdaptiveScale(bool adaptive);
    bool adaptiveScale() const;
    // The scale per axis of the current frames: 1 at full size, down to 0.5.
    qreal renderScale() const;
    // Draws at `scale` (0.5 to 1) from the next frame on, whatever the frames cost, until a
    // scale of 0 gives the choice back; for tests, which need a scaled picture at will.
    void forceRenderScale(qreal scale);

protected:
    void timerEvent(QTimerEvent *event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void setupProjection();
    // Looks up the uniforms' locations in the program just built.
    void findUniforms();
    // Builds the program from the shipped pair, else from the reference pair, and sets
    // `black` when neither can be drawn; the failure log says what failed and what is
    // drawn instead.
    void loadProgram();
    // Runs the repaint timer while the widget is shown, unless every display is off.
    void followDisplays();
    // The sky for the frame being painted: one picture, or while the sky is renewed the
    // old one with the new one blended over it.
    void drawSkyNow();
    // One picture of the sky at `time` over the current viewport: the uniforms, then the
    // square.
    void drawSky(float time);
    // The picture drawn at `scale` into a smaller frame buffer, scaled up over the
    // framebuffer `target` of the widget's size.
    void drawScaled(qreal scale, GLuint target);
    // A repaint tick of a scaled top-level window: the frame drawn straight into the window
    // and swapped, without Qt's composition. False when this frame needs Qt's paint.
    bool drawOnWindow();
    void makeOpaque();
    // Gives the scaler the cost of the frame just swapped: from its paint's start to now.
    void measureFrame();

    // One repaint timer, running from a show to the next hide, but not while every display
    // is off.
    QBasicTimer repaintTimer;
    bool shown = false; // from a show event to the next hide event
    bool hiddenOnce = false; // a hide event came
    bool black = false; // no program to draw with in this context: painting clears to black
    bool dark = false;  // black by choice: no program is ever made
    bool opaqueAlpha = false; // on a window system that blends windows by their alpha
    int framesPerSecond = 40;
    bool lightningOn = true;
    QRect skyWhole; // the whole picture and this widget's part of it, or null
    QRect skyPart;
    bool asleep = false; // every display was off when last looked at
    bool initialized = false; // initializeGL has run in some context
    QSharedPointer<SkyClock> ownClock; // started by initializeGL
    QSharedPointer<SkyClock> clock; // the clock of "iTime": ownClock or a shared one
    QScopedPointer<QtGeometrySquare> square;
    QScopedPointer<QtOpenGLShaderProgram> program;
    // The program's uniforms: where they are, and what drawSky last set (a program starts
    // with all of them at 0).
    struct Uniforms
    {
        int resolution = -1;
        int offset = -1;
        int noLightning = -1;
        int time = -1;
        QVector2D resolutionSet;
        QVector2D offsetSet;
        GLint noLightningSet = 0;
    } uniforms;
    bool adaptive = false;
    qreal forcedScale = 0.0; // 0: the scaler's choice
    qreal drawScale = 1.0;   // of the frame being drawn, which drawSky's sizes follow
    FrameScaler scaler;
    QElapsedTimer frameStart; // valid from a paint that drew the sky to its swap
    QScopedPointer<ScaledFrame> scaledFrame; // made when first needed, in this context
};

#endif
