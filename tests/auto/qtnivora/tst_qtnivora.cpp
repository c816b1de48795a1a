#include "nivoratest.h"
#include "samplesdrawn.h"
#include "ssim.h"

#include "platform/displaypower.h"
#include "render/qtgeometry.h"
#include "render/qtnivora.h"
#include "render/shadertime.h"
#include "render/skyclock.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QResource>
#include <QScreen>
#include <QVector2D>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstring>

// The resource macros cannot be used inside a namespace.
static void removeBuiltInResources()
{
    Q_CLEANUP_RESOURCE(nivora);
}

static void restoreBuiltInResources()
{
    Q_INIT_RESOURCE(nivora);
}

namespace {

// Counts what Qt makes the widget do.
class CountingNivora : public QtNivora
{
public:
    CountingNivora()
        : QtNivora(nullptr, Qt::WindowFlags())
    {
    }

    using QtNivora::resizeGL;

    int paints = 0;
    QVector<QPair<bool, bool>> draws; // per paint: window exposed, samples drawn
    QHash<int, int> ticks; // timer id -> events
    QElapsedTimer initializing; // started as initializeGL begins
    QElapsedTimer initialized;  // started as it returns

protected:
    void initializeGL() override
    {
        initializing.start();
        QtNivora::initializeGL();
        initialized.start();
    }

    void paintGL() override
    {
        // Whether this paint drew anything, and whether the window was on the screen.
        const bool drew = samplesDrawn([this] { QtNivora::paintGL(); });
        const bool exposed = windowHandle() && windowHandle()->isExposed();
        draws.append({exposed, drew});
        ++paints;
    }

    void timerEvent(QTimerEvent *event) override
    {
        ++ticks[event->timerId()];
        QtNivora::timerEvent(event);
    }
};

QList<QAbstractEventDispatcher::TimerInfo> repaintTimers(QObject *object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

// The device pixel ratio the run asks for. The qtnivora_scale2 run is registered with
// NIVORA_TEST_SCALE_FACTOR=2, which tests/run-test.sh hands to Qt as QT_SCALE_FACTOR; taken
// from the request rather than from Qt, so that a run in which the factor got lost on its way
// fails instead of checking a ratio of 1 a second time.
qreal requestedRatio()
{
    const QString factor = qEnvironmentVariable("NIVORA_TEST_SCALE_FACTOR");
    return factor.isEmpty() ? 1.0 : factor.toDouble();
}

// Paints that drew anything.
int drawn(const CountingNivora &widget)
{
    return int(std::count_if(widget.draws.cbegin(), widget.draws.cend(), [](const QPair<bool, bool> &draw) { return draw.second; }));
}

int timerEvents(const CountingNivora &widget)
{
    int sum = 0;
    for (const int count : widget.ticks)
        sum += count;
    return sum;
}

QVector<float> uniformValue(QtNivora &widget, const char *name, int components)
{
    widget.makeCurrent();
    auto *program = widget.findChild<QOpenGLShaderProgram *>();
    QVector<float> values(4, -1.0f);
    if (program)
        widget.context()->functions()->glGetUniformfv(program->programId(), program->uniformLocation(name), values.data());
    widget.doneCurrent();
    values.resize(components);
    return values;
}

// A boolean or integer uniform of the widget's program.
int uniformInt(QtNivora &widget, const char *name)
{
    widget.makeCurrent();
    auto *program = widget.findChild<QOpenGLShaderProgram *>();
    GLint value = -1;
    if (program)
        widget.context()->functions()->glGetUniformiv(program->programId(), program->uniformLocation(name), &value);
    widget.doneCurrent();
    return value;
}

// Paints a second over the same window of time for each widget, once painting is under way.
QVector<double> paintRates(const QVector<CountingNivora *> &widgets, int milliseconds)
{
    QVector<int> started;
    for (const CountingNivora *widget : widgets)
        started << widget->paints;
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(milliseconds);
    const double seconds = double(clock.elapsed()) / 1000.0;
    QVector<double> rates;
    for (int i = 0; i < widgets.size(); ++i)
        rates << (widgets.at(i)->paints - started.at(i)) / seconds;
    return rates;
}

// Fills the widget's framebuffer with a colour the picture never has, so that whatever the
// next paint leaves uncovered shows.
void fillMagenta(QtNivora &widget)
{
    widget.makeCurrent();
    widget.context()->functions()->glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    widget.context()->functions()->glClear(GL_COLOR_BUFFER_BIT);
    widget.doneCurrent();
}

// A frame painted for the grab, as RGB32. The picture's alpha is 0. Where the framebuffer
// keeps alpha (Windows' pixel formats) the grab is a premultiplied image with alpha 0, and
// converting it would black out the colours; what is compared is the colour channels as the
// framebuffer holds them. A null image when it has alpha all the same.
QImage grabbedColours(QtNivora &widget)
{
    QImage grabbed = widget.grabFramebuffer();
    switch (grabbed.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        grabbed.reinterpretAsFormat(QImage::Format_RGB32);
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        grabbed.reinterpretAsFormat(QImage::Format_RGBX8888);
        break;
    default:
        break;
    }
    if (grabbed.hasAlphaChannel())
        return QImage();
    return grabbed.convertToFormat(QImage::Format_RGB32);
}

// The picture the widget's own program and square draw at full size, `pixels` large, with
// these uniforms: RGBA bytes, rows from the top.
QImage fullPicture(QtNivora &widget, QSize pixels, QVector2D resolution, QVector2D offset, float time)
{
    widget.makeCurrent();
    QOpenGLFunctions *gl = widget.context()->functions();
    QOpenGLFramebufferObject framebuffer(pixels);
    framebuffer.bind();
    gl->glViewport(0, 0, pixels.width(), pixels.height());
    auto *program = widget.findChild<QOpenGLShaderProgram *>();
    program->bind();
    program->setUniformValue("iResolution", resolution);
    program->setUniformValue("iOffset", offset);
    program->setUniformValue("iTime", time);
    widget.findChild<QtGeometry *>()->draw();
    QImage picture(pixels, QImage::Format_RGBA8888);
    gl->glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
    framebuffer.release();
    widget.doneCurrent();
    return picture.mirrored().convertToFormat(QImage::Format_RGB32);
}

// Luminance from 0 to 1 of a rectangle of an RGB32 picture, row after row.
QVector<float> brightness(const QImage &picture, const QRect &area)
{
    QVector<float> values;
    values.reserve(area.width() * area.height());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            values << luminance(qRed(pixel) / 255.0f, qGreen(pixel) / 255.0f, qBlue(pixel) / 255.0f);
        }
    }
    return values;
}

double meanDifference(const QVector<float> &a, const QVector<float> &b)
{
    double sum = 0.0;
    for (int i = 0; i < a.size(); ++i)
        sum += std::fabs(a.at(i) - b.at(i));
    return a.isEmpty() ? 0.0 : sum / a.size();
}

quint32 bitsOf(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// For one scope, puts a bundle with a broken ":/shader/fragment.glsl" in place of the
// compiled-in one (which would be found first if both were registered); with `both` its
// ":/shader/fallback/fragment.glsl" is broken too. The reference fragment shader stays whole.
class BrokenShaders
{
public:
    explicit BrokenShaders(bool both = false)
        : bundle(both ? QStringLiteral(NIVORA_BROKEN_BOTH) : QStringLiteral(NIVORA_BROKEN_SHADERS))
        , fallbackBroken(both)
    {
        removeBuiltInResources();
        registered = QResource::registerResource(bundle);
    }
    ~BrokenShaders()
    {
        if (registered)
            QResource::unregisterResource(bundle);
        restoreBuiltInResources();
    }
    bool active() const
    {
        const auto broken = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.readAll().startsWith("void main()\r\n{\r\n    gl_FragColor = vec4(1.0)\r\n}");
        };
        return registered && broken(QStringLiteral(":/shader/fragment.glsl"))
            && broken(QStringLiteral(":/shader/fallback/fragment.glsl")) == fallbackBroken
            && !broken(QStringLiteral(":/shader/reference/fragment.glsl"))
            && QFile::exists(QStringLiteral(":/shader/reference/fragment.glsl"))
            && QFile::exists(QStringLiteral(":/shader/reference/vertex.glsl"));
    }

private:
    QString bundle;
    bool fallbackBroken;
    bool registered = false;
};

// Swallows Qt's warnings about the broken program and counts those of the uniform updates.
int unlinkedWarnings = 0;
QtMessageHandler previousHandler = nullptr;

void brokenProgramMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QOpenGLShaderProgram::uniformLocation(")) && message.endsWith(QLatin1String("not linked"))) {
        ++unlinkedWarnings;
        return;
    }
    if (message.startsWith(QLatin1String("QOpenGLShader::compile(")) || message.startsWith(QLatin1String("*** Problematic")))
        return;
    previousHandler(type, context, message);
}

// A clock whose milliseconds the test sets: days pass without waiting for them.
struct SetClock
{
    qint64 now = 0;
    QSharedPointer<SkyClock> clock = QSharedPointer<SkyClock>::create([this] { return now; });
};

// "iTime" of a frame painted at the set clock's `milliseconds`.
float timeOfFrameAt(QtNivora &widget, SetClock &set, qint64 milliseconds)
{
    set.now = milliseconds;
    widget.grabFramebuffer(); // paints now
    return uniformValue(widget, "iTime", 1).at(0);
}

// The frame painted at the set clock's `milliseconds`, as 8-bit colour.
QImage frameAt(QtNivora &widget, SetClock &set, qint64 milliseconds)
{
    set.now = milliseconds;
    return widget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

// The mean difference of two frames over their colour channels, in 8-bit steps.
double meanDifference(const QImage &a, const QImage &b)
{
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return double(sum) / (3.0 * a.width() * a.height());
}

// A widget shown on a set clock at 0 ms.
void showOn(CountingNivora &widget, SetClock &set)
{
    widget.shareClock(set.clock);
    widget.resize(160, 90);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.isValid());
}

const qint64 minute = 60 * 1000;
const qint64 hour = 60 * minute;
const qint64 day = 24 * hour;

void addLongRunRows()
{
    QTest::addColumn<qint64>("watched");
    QTest::newRow("1 min") << minute;
    QTest::newRow("an hour less 2 s: the largest times") << hour - 2000;
    QTest::newRow("40 h") << 40 * hour;
    QTest::newRow("7 days") << 7 * day;
    QTest::newRow("365 days") << 365 * day;
}

} // namespace

class tst_QtNivora : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sizeHints();
    void shaderTime_data();
    void shaderTime();
    void neverShownDoesNothing();
    void surfaceFormat();
    void repaintsWhileShown();
    void drawsOnlyOnceOnScreen();
    void oneRepaintTimerHoweverOftenShown();
    void uniforms_data();
    void uniforms();
    void skyArea_data();
    void skyArea();
    void lightningSwitch();
    void frameRateInterval_data();
    void frameRateInterval();
    void frameRatePaints();
    void darkDrawsBlack();
    void timeCountsFromOpenGlStart();
    void resizeSetsViewportAndProjection();
    void pictureFillsFramebuffer();
    void scaledPictureFillsWidget_data();
    void scaledPictureFillsWidget();
    void scaledWindowDrawsStraightOnScreen();
    void refusedShaders_data();
    void refusedShaders();
    void movedToAnotherWindow();
    void displaysAsleep_data();
    void displaysAsleep();
    void hiddenStaysStillWhenDisplaysWake();
    void stepsAfterLongRuns_data();
    void stepsAfterLongRuns();
    void timeStartsAnewUnseen_data();
    void timeStartsAnewUnseen();
    void renewalFadesIn();

private:
    QString logPath() const { return QtApplication::instance()->logFile(); }
};

void tst_QtNivora::init()
{
    QFile::remove(logPath());
}

void tst_QtNivora::cleanup()
{
    QFile::remove(logPath());
    platform::DisplayPower::instance()->endStandIn();
}

// One logical inch high with the screen's aspect ratio, in integers. The test server's
// screen is 1920x1080 at 96 dpi: 96 * 1920 / 1080 = 170.67, truncated, by 96. A scale factor
// (the qtnivora_scale2 run) enlarges everything alike: the screen is then 960x540
// device-independent pixels, still 16:9, and a logical inch is still 96 of them, as text
// measures it; so the hints are the same numbers of device-independent pixels, and twice
// as many device pixels on the screen.
void tst_QtNivora::sizeHints()
{
    QtNivora nivora(nullptr, Qt::WindowFlags());
    const QWidget &widget = nivora; // as layouts ask
    const QScreen *screen = widget.screen();
    QVERIFY(screen);
    QCOMPARE(screen->devicePixelRatio(), requestedRatio());
    QCOMPARE(screen->size(), QSize(1920, 1080) / screen->devicePixelRatio());
    QCOMPARE(widget.logicalDpiY(), 96);
    QCOMPARE(widget.minimumSizeHint(), QSize(170, 96));
    QCOMPARE(widget.sizeHint(), QSize(340, 192));
}

void tst_QtNivora::shaderTime_data()
{
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<quint32>("bits");
    QTest::newRow("0 ms") << qint64(0) << 0x00000000u;
    QTest::newRow("1000 ms: exactly 1") << qint64(1000) << 0x3F800000u;
    QTest::newRow("1500 ms: exactly 1.5") << qint64(1500) << 0x3FC00000u;
    // The latest time the clock hands out: the old sky at the end of a renewal's fade.
    const qint64 latest = SkyClock::renewalMilliseconds + SkyClock::fadeMilliseconds;
    QTest::newRow("an hour and a fade") << latest << bitsOf(float(double(latest) / 1000.0));
    QTest::newRow("an hour and a fade, less 1 ms") << latest - 1 << bitsOf(float(double(latest - 1) / 1000.0));
    QTest::newRow("2^24 + 1 ms") << qint64(16777217) << bitsOf(float(16777.217));
}

// Seconds in double precision, rounded to single precision once: within a quarter of a
// millisecond over all the times the clock hands out.
void tst_QtNivora::shaderTime()
{
    QFETCH(qint64, milliseconds);
    QFETCH(quint32, bits);
    QCOMPARE(bitsOf(::shaderTime(milliseconds)), bits);
    if (milliseconds <= SkyClock::renewalMilliseconds + SkyClock::fadeMilliseconds)
        QVERIFY(std::fabs(double(::shaderTime(milliseconds)) - double(milliseconds) / 1000.0) <= 0.25e-3);
}

// Even with shaders that would fail, a widget that is never shown has no context, no
// repaint timer and writes no log.
void tst_QtNivora::neverShownDoesNothing()
{
    BrokenShaders broken;
    QVERIFY(broken.active());
    {
        CountingNivora widget;
        widget.resize(200, 100);
        QCoreApplication::processEvents();
        QVERIFY(!widget.context());
        QVERIFY(!widget.isValid());
        QVERIFY(repaintTimers(&widget).isEmpty());
        QCOMPARE(widget.paints, 0);
    }
    QVERIFY(!QFileInfo::exists(logPath()));
}

void tst_QtNivora::surfaceFormat()
{
    QtNivora widget(nullptr, Qt::WindowFlags());
    // No samples: the shader suite shows that 4 give the same picture.
    QVERIFY(widget.format().samples() <= 0);
    QCOMPARE(widget.format().profile(), QSurfaceFormat::defaultFormat().profile());
    widget.resize(160, 90);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.isValid());
    QCOMPARE(widget.context()->format().profile(), QSurfaceFormat::CompatibilityProfile);
    // The samples are the widget's framebuffer's, which is bound while its context is current.
    widget.makeCurrent();
    GLint samples = 0;
    widget.context()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
    widget.doneCurrent();
    QCOMPARE(samples, 0);
    QVERIFY(widget.findChild<QOpenGLShaderProgram *>()->isLinked());
    QVERIFY(!QFileInfo::exists(logPath()));
}

void tst_QtNivora::repaintsWhileShown()
{
    CountingNivora widget;
    widget.resize(160, 90);
    widget.show();
    const auto timers = repaintTimers(&widget);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first().interval, 25);
    QCOMPARE(timers.first().timerType, Qt::CoarseTimer);
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // Nothing else asks for paints: only the timer can get this far.
    QTRY_VERIFY_WITH_TIMEOUT(widget.paints >= 20, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(widget.ticks.value(timers.first().timerId) >= 20, 20000);
}

// Qt paints from the first resize, before the window is exposed; that frame would never be
// seen. Nothing is drawn until the window is on the screen, and then every paint draws.
void tst_QtNivora::drawsOnlyOnceOnScreen()
{
    CountingNivora widget;
    widget.resize(320, 180);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY_WITH_TIMEOUT(widget.paints >= 3, 20000);
    int firstDrawn = -1;
    for (int i = 0; i < widget.draws.size(); ++i) {
        const bool exposed = widget.draws.at(i).first;
        const bool drawn = widget.draws.at(i).second;
        QVERIFY2(exposed == drawn, qPrintable(QStringLiteral("paint %1: exposed %2, drawn %3").arg(i).arg(exposed).arg(drawn)));
        if (drawn && firstDrawn < 0)
            firstDrawn = i;
    }
    QVERIFY(firstDrawn >= 0);
    // Qt 5 does paint once before the expose; the test would prove nothing without it.
    QVERIFY2(firstDrawn >= 1, "no paint came before the window was exposed");
}

// A window minimised and restored ten times is hidden and shown ten times. While hidden the
// widget runs no repaint timer, when shown one of 25 ms, and it paints as often as one
// hidden and shown once, side by side with it. A timer left from every show would wake it
// ten times for every paint; Qt merges the repaints of timers that fall due together, so
// the waking, not the painting, is what multiplies.
void tst_QtNivora::oneRepaintTimerHoweverOftenShown()
{
    CountingNivora once;
    CountingNivora often;
    once.setGeometry(0, 0, 160, 90);
    often.setGeometry(200, 0, 160, 90);
    for (CountingNivora *widget : {&once, &often}) {
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
    }
    for (int cycle = 1; cycle <= 10; ++cycle) {
        for (CountingNivora *widget : {&once, &often}) {
            if (widget == &once && cycle > 1)
                continue;
            widget->hide();
            QVERIFY2(repaintTimers(widget).isEmpty(), qPrintable(QStringLiteral("timers running in hide %1").arg(cycle)));
            widget->show();
            QVERIFY(QTest::qWaitForWindowExposed(widget));
        }
    }

    // Both widgets over the same two seconds, once painting is under way: the machine's
    // load is the same for both.
    const int startedOnce = once.paints;
    const int startedOften = often.paints;
    QTRY_VERIFY_WITH_TIMEOUT(once.paints >= startedOnce + 3 && often.paints >= startedOften + 3, 20000);
    const int paints[2] = {once.paints, often.paints};
    const int ticks[2] = {timerEvents(once), timerEvents(often)};
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(2000);
    const double seconds = double(clock.elapsed()) / 1000.0;
    const double paintRate[2] = {(once.paints - paints[0]) / seconds, (often.paints - paints[1]) / seconds};
    const double tickRate[2] = {(timerEvents(once) - ticks[0]) / seconds, (timerEvents(often) - ticks[1]) / seconds};
    qInfo("a second, shown again once: %.1f paints, %.1f timer events; shown again ten times: %.1f paints, %.1f timer events",
          paintRate[0], tickRate[0], paintRate[1], tickRate[1]);
    QVERIFY2(paintRate[0] > 0.0 && paintRate[1] > 0.0, "no paints");
    QVERIFY2(tickRate[1] < 1.5 * paintRate[1],
             qPrintable(QStringLiteral("%1 timer events a second for %2 paints").arg(tickRate[1]).arg(paintRate[1])));
    QVERIFY2(paintRate[1] < 1.5 * paintRate[0] && paintRate[1] > paintRate[0] / 1.5,
             qPrintable(QStringLiteral("%1 paints a second after ten hides and shows, %2 after one").arg(paintRate[1]).arg(paintRate[0])));
    for (CountingNivora *widget : {&once, &often}) {
        const auto timers = repaintTimers(widget);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first().interval, 25);
    }
}

void tst_QtNivora::uniforms_data()
{
    QTest::addColumn<QSize>("size");
    // Sizes that fit, with a window frame, on the 960x540 that the 1920x1080 screen is at a
    // ratio of 2: Windows keeps a top-level window inside its screen.
    QTest::newRow("640x400") << QSize(640, 400);
    QTest::newRow("odd 333x201") << QSize(333, 201);
}

// "iResolution" is the framebuffer in device pixels, which gl_FragCoord counts; by default
// the widget shows a whole picture of its own ("iOffset" 0) with lightning ("iNoLightning"
// false).
void tst_QtNivora::uniforms()
{
    QFETCH(QSize, size);
    CountingNivora widget;
    widget.resize(size);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.paints >= 1);
    QCOMPARE(widget.size(), size);

    const qreal ratio = requestedRatio();
    QCOMPARE(widget.devicePixelRatioF(), ratio);
    const QVector<float> resolution = uniformValue(widget, "iResolution", 2);
    QCOMPARE(resolution, (QVector<float>{float(size.width() * ratio), float(size.height() * ratio)}));
    QCOMPARE(uniformValue(widget, "iOffset", 2), (QVector<float>{0.0f, 0.0f}));
    QCOMPARE(uniformInt(widget, "iNoLightning"), 0);
}

void tst_QtNivora::skyArea_data()
{
    QTest::addColumn<QRect>("whole");
    QTest::addColumn<QRect>("part");
    QTest::addColumn<QPoint>("offset"); // of the part's bottom-left corner from the whole's, upwards
    // Two monitors of different sizes side by side, tops aligned, at a size that fits the
    // 960x540 that the test screen is at a ratio of 2.
    const QRect desk(0, 0, 720, 300);
    QTest::newRow("left, as tall as the whole") << desk << QRect(0, 0, 400, 300) << QPoint(0, 0);
    QTest::newRow("right, shorter: above the whole's bottom") << desk << QRect(400, 0, 320, 240) << QPoint(400, 60);
    // A desk whose corner is not at the origin, the smaller monitor to the left, bottoms
    // aligned, the larger one below the first monitor's top.
    const QRect moved(-320, -60, 720, 300);
    QTest::newRow("moved desk, left, bottoms aligned") << moved << QRect(-320, 0, 320, 240) << QPoint(0, 0);
    QTest::newRow("moved desk, right, above the bottom") << moved << QRect(0, -60, 400, 200) << QPoint(320, 100);
}

// Given its part of a larger picture (logical coordinates, as screens' geometries are), the
// widget draws with the whole picture's size and its part's bottom-left corner within it,
// in device pixels; null rectangles give it its own picture again.
void tst_QtNivora::skyArea()
{
    QFETCH(QRect, whole);
    QFETCH(QRect, part);
    QFETCH(QPoint, offset);
    CountingNivora widget;
    widget.resize(part.size());
    widget.setSkyArea(whole, part);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(drawn(widget) >= 1);

    const qreal ratio = requestedRatio();
    QCOMPARE(widget.devicePixelRatioF(), ratio);
    QCOMPARE(uniformValue(widget, "iResolution", 2), (QVector<float>{float(whole.width() * ratio), float(whole.height() * ratio)}));
    QCOMPARE(uniformValue(widget, "iOffset", 2), (QVector<float>{float(offset.x() * ratio), float(offset.y() * ratio)}));

    widget.setSkyArea(QRect(), QRect());
    const int paints = drawn(widget);
    QTRY_VERIFY_WITH_TIMEOUT(drawn(widget) >= paints + 2, 20000);
    QCOMPARE(uniformValue(widget, "iResolution", 2), (QVector<float>{float(part.width() * ratio), float(part.height() * ratio)}));
    QCOMPARE(uniformValue(widget, "iOffset", 2), (QVector<float>{0.0f, 0.0f}));
}

// "iNoLightning" follows the switch, set before the widget is shown and while it paints.
void tst_QtNivora::lightningSwitch()
{
    CountingNivora widget;
    widget.resize(160, 90);
    QVERIFY(widget.lightning());
    widget.setLightning(false);
    QVERIFY(!widget.lightning());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(drawn(widget) >= 1);
    QCOMPARE(uniformInt(widget, "iNoLightning"), 1);

    for (const bool lightning : {true, false, true}) {
        widget.setLightning(lightning);
        QCOMPARE(widget.lightning(), lightning);
        // The next paint but one began after the switch.
        const int paints = drawn(widget);
        QTRY_VERIFY_WITH_TIMEOUT(drawn(widget) >= paints + 2, 20000);
        QCOMPARE(uniformInt(widget, "iNoLightning"), lightning ? 0 : 1);
    }
    QVERIFY(!QFileInfo::exists(logPath()));
}

void tst_QtNivora::frameRateInterval_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("stored"); // what frameRate() answers
    QTest::addColumn<int>("interval");
    QTest::newRow("40") << 40 << 40 << 25;
    QTest::newRow("10") << 10 << 10 << 100;
    QTest::newRow("5, the slowest") << 5 << 5 << 200;
    QTest::newRow("33: 30.3 ms rounded") << 33 << 33 << 30;
    QTest::newRow("3: up to 5") << 3 << 5 << 200;
    QTest::newRow("100: down to 40") << 100 << 40 << 25;
}

// The repaint timer runs at the frame rate, set before the widget is shown and while it
// paints; the timer is never more than one.
void tst_QtNivora::frameRateInterval()
{
    QFETCH(int, rate);
    QFETCH(int, stored);
    QFETCH(int, interval);
    const auto checkTimer = [](CountingNivora &widget, int expected) {
        const auto timers = repaintTimers(&widget);
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first().interval, expected);
        QCOMPARE(timers.first().timerType, Qt::CoarseTimer);
    };

    CountingNivora before;
    before.resize(160, 90);
    QCOMPARE(before.frameRate(), 40);
    before.setFrameRate(rate);
    QCOMPARE(before.frameRate(), stored);
    before.show();
    QVERIFY(QTest::qWaitForWindowExposed(&before));
    checkTimer(before, interval);
    if (QTest::currentTestFailed())
        return;

    CountingNivora during;
    during.setGeometry(200, 0, 160, 90);
    during.show();
    QVERIFY(QTest::qWaitForWindowExposed(&during));
    QTRY_VERIFY(drawn(during) >= 1);
    checkTimer(during, 25);
    if (QTest::currentTestFailed())
        return;
    during.setFrameRate(rate);
    QCOMPARE(during.frameRate(), stored);
    checkTimer(during, interval);
    if (QTest::currentTestFailed())
        return;
    // Hidden and shown again, it keeps its rate.
    during.hide();
    QVERIFY(repaintTimers(&during).isEmpty());
    during.show();
    QVERIFY(QTest::qWaitForWindowExposed(&during));
    checkTimer(during, interval);
}

// Counted over the same seconds side by side, so that the machine's load falls on both: a
// widget at 10 frames a second never paints much more than 10 times a second, one at 40
// clearly more often. How near 40 it comes is the machine's (bench/ measures it).
void tst_QtNivora::frameRatePaints()
{
    CountingNivora slow;
    CountingNivora fast;
    slow.setFrameRate(10);
    fast.setFrameRate(10); // changed while painting, below
    slow.setGeometry(0, 0, 160, 90);
    fast.setGeometry(200, 0, 160, 90);
    for (CountingNivora *widget : {&slow, &fast}) {
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        QTRY_VERIFY_WITH_TIMEOUT(drawn(*widget) >= 3, 20000);
    }
    const QVector<double> alike = paintRates({&slow, &fast}, 2000);
    fast.setFrameRate(40);
    const int paints = fast.paints;
    QTRY_VERIFY_WITH_TIMEOUT(fast.paints >= paints + 3, 20000);
    const QVector<double> rates = paintRates({&slow, &fast}, 3000);
    qInfo("paints a second, both at 10: %.1f and %.1f; at 10 and 40: %.1f and %.1f", alike.at(0), alike.at(1), rates.at(0),
          rates.at(1));
    for (const double rate : {alike.at(0), alike.at(1), rates.at(0)})
        QVERIFY2(rate > 0.0 && rate <= 12.0, qPrintable(QStringLiteral("%1 paints a second at 10").arg(rate)));
    QVERIFY2(rates.at(1) > 1.5 * rates.at(0),
             qPrintable(QStringLiteral("%1 paints a second at 40, %2 at 10").arg(rates.at(1)).arg(rates.at(0))));
}

// A dark widget is black, even with shaders that would fail: it compiles nothing, so it
// writes no failure log, and nothing wakes it to paint.
void tst_QtNivora::darkDrawsBlack()
{
    BrokenShaders broken;
    QVERIFY(broken.active());
    CountingNivora widget;
    QVERIFY(!widget.isDark());
    widget.setDark(true);
    QVERIFY(widget.isDark());
    widget.resize(160, 90);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.paints >= 1);
    QVERIFY(repaintTimers(&widget).isEmpty());
    auto *program = widget.findChild<QOpenGLShaderProgram *>();
    QVERIFY(program);
    QVERIFY(program->shaders().isEmpty());
    QVERIFY(!program->isLinked());
    // Asked to paint (as an expose asks), it clears to black again.
    const int paints = widget.paints;
    widget.update();
    QTRY_VERIFY_WITH_TIMEOUT(widget.paints > paints, 20000);

    const QImage shown = widget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), widget.size() * requestedRatio());
    int black = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            black += (shown.pixel(x, y) & 0xffffff) == 0 ? 1 : 0;
    }
    QCOMPARE(black, shown.width() * shown.height());
    QVERIFY(!QFileInfo::exists(logPath()));
}

// "iTime" counts from the widget's OpenGL initialisation, not from its construction: made
// well over a second before it is shown, the widget still starts near 0. A frame's time
// lies between the time since initializeGL returned, taken before the frame, and the time
// since it began, taken after the frame; and it advances.
void tst_QtNivora::timeCountsFromOpenGlStart()
{
    CountingNivora widget;
    widget.resize(160, 90);
    QTest::qWait(1500);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.isValid());

    QVector<float> times;
    for (int frame = 0; frame < 2; ++frame) {
        const qint64 atLeast = widget.initialized.elapsed();
        const int paints = widget.paints;
        QTRY_VERIFY(widget.paints >= paints + 3);
        const float time = uniformValue(widget, "iTime", 1).at(0); // of the latest of those frames
        const qint64 atMost = widget.initializing.elapsed();
        QVERIFY2(time >= ::shaderTime(atLeast) && time <= ::shaderTime(atMost),
                 qPrintable(QStringLiteral("iTime %1 s, expected %2 to %3 ms").arg(double(time)).arg(atLeast).arg(atMost)));
        times.append(time);
    }
    QVERIFY2(times.at(1) > times.at(0), qPrintable(QStringLiteral("%1 then %2").arg(double(times.at(0))).arg(double(times.at(1)))));
}

void tst_QtNivora::resizeSetsViewportAndProjection()
{
    CountingNivora widget;
    widget.resize(320, 200);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.paints >= 1);

    widget.makeCurrent();
    QOpenGLFunctions *gl = widget.context()->functions();
    // Spoil what resizeGL must set.
    gl->glViewport(1, 2, 3, 4);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(5.0f, 5.0f, 5.0f);
    widget.resizeGL(640, 480);

    GLint viewport[4] = {};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    QCOMPARE((QVector<GLint>{viewport[0], viewport[1], viewport[2], viewport[3]}), (QVector<GLint>{0, 0, 640, 480}));
    GLint mode = 0;
    gl->glGetIntegerv(GL_MATRIX_MODE, &mode);
    QCOMPARE(mode, GLint(GL_MODELVIEW));
    // glOrtho(-1, 1, -1, 1, -1, 1) only turns the z axis round; the model-view is the identity.
    GLfloat projection[16] = {};
    GLfloat modelView[16] = {};
    gl->glGetFloatv(GL_PROJECTION_MATRIX, projection);
    gl->glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    for (int i = 0; i < 16; ++i) {
        const float diagonal = i % 5 == 0 ? 1.0f : 0.0f;
        QVERIFY(projection[i] == (i == 10 ? -1.0f : diagonal));
        QVERIFY(modelView[i] == diagonal);
    }
    widget.doneCurrent();
}

// What the widget shows is the shader's picture for the whole framebuffer: drawn again
// here with "iResolution" set to the framebuffer's size in device pixels and the same
// "iTime", it matches row for row, so nothing is cropped or stretched at any pixel ratio.
void tst_QtNivora::pictureFillsFramebuffer()
{
    CountingNivora widget;
    widget.resize(240, 135);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.paints >= 1);

    // Qt does not clear the framebuffer before a paint: every frame covers every sample. A
    // colour the picture never has, left in the framebuffer, must not survive the next paint.
    QCOMPARE(widget.updateBehavior(), QOpenGLWidget::PartialUpdate);
    QCOMPARE(widget.renderScale(), 1.0);
    fillMagenta(widget);
    const QImage shown = grabbedColours(widget);
    QVERIFY(!shown.isNull());
    const float time = uniformValue(widget, "iTime", 1).at(0); // of the frame just grabbed
    const QSize pixels = widget.size() * requestedRatio();
    QCOMPARE(shown.size(), pixels);

    const QImage expected = fullPicture(widget, pixels, QVector2D(float(pixels.width()), float(pixels.height())), QVector2D(), time);
    int largest = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(pixel) - qRed(want)), std::abs(qGreen(pixel) - qGreen(want)),
                                std::abs(qBlue(pixel) - qBlue(want))});
        }
    }
    QVERIFY2(largest <= 2, qPrintable(QStringLiteral("largest difference %1").arg(largest)));
}

void tst_QtNivora::scaledPictureFillsWidget_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QRect>("whole"); // null: the widget's own picture
    QTest::addColumn<QRect>("part");
    QTest::addColumn<QPoint>("offset"); // of the part's bottom-left corner, upwards
    const QRect own(0, 0, 333, 201);
    const QRect desk(0, 0, 720, 300);
    const QRect right(400, 0, 320, 240);
    for (const double scale : {0.75, 0.5}) {
        QTest::addRow("own picture, odd size, scale %g", scale) << scale << QRect() << own << QPoint();
        QTest::addRow("right part of a desk, scale %g", scale) << scale << desk << right << QPoint(400, 60);
    }
}

// At a scale below 1 the shader draws a smaller picture (its "iResolution" and "iOffset" that
// frame buffer's) and the widget scales it up over all of itself: the same sky as at full
// size, at the same moment, with no edge left uncovered or dark and no part shifted.
void tst_QtNivora::scaledPictureFillsWidget()
{
    QFETCH(double, scale);
    QFETCH(QRect, whole);
    QFETCH(QRect, part);
    QFETCH(QPoint, offset);
    CountingNivora widget;
    QVERIFY(!widget.adaptiveScale());
    widget.resize(part.size());
    widget.setSkyArea(whole, part);
    widget.forceRenderScale(scale);
    QCOMPARE(widget.renderScale(), scale);
    // The frame's moment is the widget's clock: without the bolt, whose thin core softens
    // most (tests/auto/shader judges it at chosen times), every moment is alike.
    widget.setLightning(false);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(drawn(widget) >= 1);

    fillMagenta(widget);
    const QImage shown = grabbedColours(widget);
    QVERIFY(!shown.isNull());
    const float time = uniformValue(widget, "iTime", 1).at(0);
    const qreal ratio = requestedRatio();
    const QSize pixels = part.size() * ratio;
    QCOMPARE(shown.size(), pixels);
    const QSizeF wholePixels = QSizeF(whole.isNull() ? part.size() : whole.size()) * ratio;
    const QVector<float> drawnResolution = uniformValue(widget, "iResolution", 2);
    QCOMPARE(drawnResolution, (QVector<float>{float(qRound(wholePixels.width() * scale)), float(qRound(wholePixels.height() * scale))}));
    QCOMPARE(uniformValue(widget, "iOffset", 2), (QVector<float>{float(qRound(offset.x() * ratio * scale)), float(qRound(offset.y() * ratio * scale))}));

    const QImage expected = fullPicture(widget, pixels, QVector2D(float(wholePixels.width()), float(wholePixels.height())),
                                        QVector2D(float(offset.x() * ratio), float(offset.y() * ratio)), time);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            QVERIFY2(shown.pixel(x, y) != qRgb(255, 0, 255), qPrintable(QStringLiteral("uncovered at %1,%2").arg(x).arg(y)));
    }
    const QRect all(QPoint(), pixels);
    const double similarity = ssim(brightness(shown, all), brightness(expected, all), pixels.width(), pixels.height());
    qInfo("SSIM %.4f", similarity);
    QVERIFY2(similarity >= scaledSkyFloor, qPrintable(QStringLiteral("SSIM %1").arg(similarity, 0, 'f', 4)));
    // Each edge line differs from the full picture's by no more than the picture as a whole
    // does, give or take: a dark or shifted edge would stand out.
    const double overall = meanDifference(brightness(shown, all), brightness(expected, all));
    const QVector<QRect> edges = {QRect(0, 0, pixels.width(), 1), QRect(0, pixels.height() - 1, pixels.width(), 1),
                                  QRect(0, 0, 1, pixels.height()), QRect(pixels.width() - 1, 0, 1, pixels.height())};
    for (const QRect &edge : edges) {
        const double difference = meanDifference(brightness(shown, edge), brightness(expected, edge));
        QVERIFY2(difference <= 2.0 * overall + 2.0 / 255.0,
                 qPrintable(QStringLiteral("edge at %1,%2: mean difference %3, the whole picture's %4")
                                .arg(edge.x()).arg(edge.y()).arg(difference).arg(overall)));
    }
}

// A scaled window of its own gets its repaint ticks' frames onto the screen without a paint
// by Qt (no composition pass), and what the screen shows is the very picture Qt's paint
// draws at that moment.
void tst_QtNivora::scaledWindowDrawsStraightOnScreen()
{
    SetClock set;
    CountingNivora widget;
    widget.forceRenderScale(0.5);
    showOn(widget, set);
    QTRY_VERIFY(drawn(widget) >= 1);

    // A moment whose picture no paint has drawn yet; from here on only the ticks draw.
    set.now = 5 * 1000;
    const int paints = widget.paints;
    const int ticks = timerEvents(widget);
    QTRY_VERIFY_WITH_TIMEOUT(timerEvents(widget) >= ticks + 5, 20000);
    const QImage onScreen = widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(widget.paints <= paints + 1, qPrintable(QStringLiteral("%1 paints by Qt in %2 ticks")
                                                          .arg(widget.paints - paints)
                                                          .arg(timerEvents(widget) - ticks)));

    const QImage painted = grabbedColours(widget);
    QVERIFY(!painted.isNull());
    QCOMPARE(onScreen.size(), painted.size());
    int largest = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb a = onScreen.pixel(x, y);
            const QRgb b = painted.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b))});
        }
    }
    QVERIFY2(largest <= 1, qPrintable(QStringLiteral("largest difference %1").arg(largest)));
    // Not a picture left from the start: the sky moved between the two moments.
    QVERIFY(onScreen != frameAt(widget, set, 0));
}

void tst_QtNivora::refusedShaders_data()
{
    QTest::addColumn<bool>("both");
    QTest::newRow("shipped pair refused: the fallback pair draws") << false;
    QTest::newRow("both pairs refused: black") << true;
}

// A driver that refuses the shipped pair gets the fallback pair (the reference vertex stage
// and the fallback fragment stage), and the widget paints the sky with it; one that refuses
// that too gets a black widget that no timer wakes.
// Never the white of a square drawn without a program, never a warning a paint. The log,
// written once at the first initialisation, holds the driver's message for each pair refused and says
// what is drawn instead.
void tst_QtNivora::refusedShaders()
{
    QFETCH(bool, both);
    BrokenShaders broken(both);
    QVERIFY(broken.active());
    unlinkedWarnings = 0;
    previousHandler = qInstallMessageHandler(brokenProgramMessages);

    CountingNivora widget;
    widget.resize(160, 90);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.paints >= 1);
    auto *program = widget.findChild<QOpenGLShaderProgram *>();
    QVERIFY(program);
    QCOMPARE(program->isLinked(), !both);

    QFile log(logPath());
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray content = log.readAll();
    log.close();
    widget.makeCurrent();
    QOpenGLShader fragment(QOpenGLShader::Fragment);
    QVERIFY(!fragment.compileSourceFile(QStringLiteral(":/shader/fragment.glsl")));
    widget.doneCurrent();
    const QByteArray driverSaid = fragment.log().trimmed().toUtf8();
    QVERIFY(!driverSaid.isEmpty());
    QVERIFY2(content.startsWith("The driver refused the shaders :/shader/vertex.glsl and :/shader/fragment.glsl:\n" + driverSaid + "\n"),
             content.constData());
    if (both) {
        QVERIFY2(content.endsWith("\nThe driver refused the fallback shaders :/shader/reference/vertex.glsl and "
                                  ":/shader/fallback/fragment.glsl too:\n" + driverSaid + "\nDrawn instead: a black screen.\n"),
                 content.constData());
    } else {
        QVERIFY2(content.endsWith("\nDrawn instead: the fallback shaders :/shader/reference/vertex.glsl and "
                                  ":/shader/fallback/fragment.glsl, the same picture, more slowly.\n"),
                 content.constData());
        // The program drawn is the fallback pair, from the program's own resources.
        const auto sourceOf = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray expected[2] = {sourceOf(QStringLiteral(":/shader/reference/vertex.glsl")),
                                        sourceOf(QStringLiteral(":/shader/fallback/fragment.glsl"))};
        QVERIFY(!expected[0].isEmpty() && !expected[1].isEmpty());
        const auto shaders = program->shaders();
        QCOMPARE(shaders.size(), 2);
        widget.makeCurrent();
        for (const QOpenGLShader *shader : shaders) {
            const int stage = shader->shaderType() == QOpenGLShader::Vertex ? 0 : 1;
            QVERIFY2(shader->sourceCode().contains(expected[stage]), qPrintable(QStringLiteral("stage %1").arg(stage)));
        }
        widget.doneCurrent();
    }

    // No second log while painting goes on: a black widget paints when asked, the sky every
    // 25 ms.
    QVERIFY(QFile::remove(logPath()));
    QCOMPARE(repaintTimers(&widget).size(), both ? 0 : 1);
    const int paints = widget.paints;
    for (int i = 0; both && i < 3; ++i) {
        widget.update();
        QTRY_VERIFY_WITH_TIMEOUT(widget.paints >= paints + i + 1, 20000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(widget.paints >= paints + (both ? 3 : 10), 20000);
    QVERIFY(!QFileInfo::exists(logPath()));
    QCOMPARE(unlinkedWarnings, 0);

    const QImage shown = widget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    int black = 0;
    int white = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y) & 0xffffff;
            black += pixel == 0;
            white += pixel == 0xffffff;
        }
    }
    const int pixels = shown.width() * shown.height();
    QVERIFY2(pixels > 0 && white < pixels, qPrintable(QStringLiteral("%1 of %2 pixels white").arg(white).arg(pixels)));
    if (both)
        QVERIFY2(black == pixels, qPrintable(QStringLiteral("%1 of %2 pixels black").arg(black).arg(pixels)));


    // Nor a show after a hide, nor a second window with a context of its own: the same
    // failure is written once a process.
    widget.hide();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    CountingNivora second;
    second.resize(160, 90);
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QTRY_VERIFY_WITH_TIMEOUT(second.paints >= 1, 20000);
    QCOMPARE(second.findChild<QOpenGLShaderProgram *>()->isLinked(), !both);
    QVERIFY(!QFileInfo::exists(logPath()));

    qInstallMessageHandler(previousHandler);
}

// Moved into another window, the widget gets a new context and initialises again: it
// builds its program and buffers anew there and goes on painting the sky.
void tst_QtNivora::movedToAnotherWindow()
{
    QWidget first;
    QWidget second;
    first.resize(300, 200);
    second.resize(300, 200);
    auto *widget = new CountingNivora;
    widget->setParent(&first);
    widget->resize(200, 100);
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QTRY_VERIFY(widget->paints >= 2);
    const QOpenGLContext *firstContext = widget->context();

    widget->setParent(&second);
    widget->show();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    const int paints = widget->paints;
    QTRY_VERIFY_WITH_TIMEOUT(widget->paints >= paints + 5, 20000);
    QVERIFY(widget->context() != firstContext);

    auto *program = widget->findChild<QOpenGLShaderProgram *>();
    QVERIFY(program->isLinked());
    widget->makeCurrent();
    QVERIFY(widget->context()->functions()->glIsProgram(program->programId()));
    widget->doneCurrent();
    const qreal ratio = requestedRatio();
    QCOMPARE(uniformValue(*widget, "iResolution", 2), (QVector<float>{float(200 * ratio), float(100 * ratio)}));
    QVERIFY(!QFileInfo::exists(logPath()));
}

void tst_QtNivora::displaysAsleep_data()
{
    QTest::addColumn<platform::DisplayPower::State>("state");
    QTest::addColumn<bool>("beforeShow");
    QTest::newRow("off while shown") << platform::DisplayPower::Off << false;
    QTest::newRow("off before shown") << platform::DisplayPower::Off << true;
    QTest::newRow("dimmed while shown: still seen") << platform::DisplayPower::Dimmed << false;
}

// With every display off nothing is drawn and no repaint timer runs, also for a widget
// shown while they are off. Dimmed displays are still seen, and the clock of "iTime" runs
// on. When every display was off, nothing of the sky was seen, so "iTime" counts anew from
// their waking.
void tst_QtNivora::displaysAsleep()
{
    QFETCH(platform::DisplayPower::State, state);
    QFETCH(bool, beforeShow);
    platform::DisplayPower *power = platform::DisplayPower::instance();
    QVERIFY(power);
    QCOMPARE(power->state(), platform::DisplayPower::On);

    CountingNivora widget;
    widget.resize(160, 90);
    if (beforeShow)
        power->standIn(state);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTRY_VERIFY(widget.isValid());
    if (!beforeShow) {
        QTRY_VERIFY_WITH_TIMEOUT(drawn(widget) >= 3, 20000);
        power->standIn(state);
    }
    QCOMPARE(power->state(), state);

    int drawnBefore = drawn(widget);
    if (state == platform::DisplayPower::Off) {
        QVERIFY(power->allOff());
        QVERIFY(repaintTimers(&widget).isEmpty());
        // A paint asked for anyway (as an expose asks) draws nothing either. What does not
        // come can only be seen by waiting.
        const int ticks = timerEvents(widget);
        widget.update();
        QTest::qWait(1500);
        QCOMPARE(timerEvents(widget), ticks);
        QCOMPARE(drawn(widget), drawnBefore);
        if (beforeShow)
            QCOMPARE(drawnBefore, 0);
    }
    QElapsedTimer sinceWaking;
    sinceWaking.start();
    if (state == platform::DisplayPower::Off)
        power->standIn(platform::DisplayPower::On);
    QCOMPARE(repaintTimers(&widget).size(), 1);

    const qint64 atLeast = state == platform::DisplayPower::Off ? 0 : widget.initialized.elapsed();
    QTRY_VERIFY_WITH_TIMEOUT(drawn(widget) >= drawnBefore + 3, 20000);
    const float time = uniformValue(widget, "iTime", 1).at(0); // of the latest frame
    const qint64 atMost = state == platform::DisplayPower::Off ? sinceWaking.elapsed() : widget.initializing.elapsed();
    QVERIFY2(time >= ::shaderTime(atLeast) && time <= ::shaderTime(atMost),
             qPrintable(QStringLiteral("iTime %1 s, expected %2 to %3 ms").arg(double(time)).arg(atLeast).arg(atMost)));
    if (state == platform::DisplayPower::Off)
        QVERIFY(time < ::shaderTime(widget.initialized.elapsed() - 1500));
}

// A hidden widget has no repaint timer, and displays that come back on do not give it one.
void tst_QtNivora::hiddenStaysStillWhenDisplaysWake()
{
    platform::DisplayPower *power = platform::DisplayPower::instance();
    CountingNivora widget;
    widget.resize(160, 90);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    power->standIn(platform::DisplayPower::Off);
    widget.hide();
    power->standIn(platform::DisplayPower::On);
    QVERIFY(repaintTimers(&widget).isEmpty());
    // Shown again while the displays are on, it paints.
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(repaintTimers(&widget).size(), 1);
    const int drawnBefore = drawn(widget);
    QTRY_VERIFY_WITH_TIMEOUT(drawn(widget) >= drawnBefore + 3, 20000);
}

void tst_QtNivora::stepsAfterLongRuns_data()
{
    addLongRunRows();
}

// Watched without a pause for minutes or for a year, frames 25 ms apart move "iTime" by
// 25 ms to within a millisecond, every one of them: the picture neither repeats nor jumps.
void tst_QtNivora::stepsAfterLongRuns()
{
    QFETCH(qint64, watched);
    SetClock set;
    CountingNivora widget;
    showOn(widget, set);

    double least = 1e9;
    double most = -1e9;
    float previous = timeOfFrameAt(widget, set, watched);
    for (int frame = 1; frame <= 40; ++frame) {
        const float time = timeOfFrameAt(widget, set, watched + 25 * frame);
        least = std::min(least, double(time) - double(previous));
        most = std::max(most, double(time) - double(previous));
        previous = time;
    }
    qInfo("steps of iTime after %lld ms: %.4f to %.4f ms", watched, least * 1000.0, most * 1000.0);
    QVERIFY2(least >= 0.024 && most <= 0.026 && most - least <= 0.001,
             qPrintable(QStringLiteral("steps from %1 to %2 ms").arg(least * 1000.0).arg(most * 1000.0)));
}

enum class Unseen { Hidden, DisplaysOff, DisplaysDimmed, SecondWidget };
Q_DECLARE_METATYPE(Unseen)

void tst_QtNivora::timeStartsAnewUnseen_data()
{
    QTest::addColumn<Unseen>("event");
    QTest::addColumn<float>("expected");
    QTest::newRow("hidden, shown again: anew") << Unseen::Hidden << 0.0f;
    QTest::newRow("every display off, back on: anew") << Unseen::DisplaysOff << 0.0f;
    QTest::newRow("displays dimmed, back on: runs on") << Unseen::DisplaysDimmed << 600.0f;
    QTest::newRow("a second widget of the sky shown: runs on") << Unseen::SecondWidget << 600.0f;
}

// After five hours and ten minutes the clock's time is 600 s into its sixth hour. It starts
// anew at a moment when no picture of the sky is seen, and runs on at any other.
void tst_QtNivora::timeStartsAnewUnseen()
{
    QFETCH(Unseen, event);
    QFETCH(float, expected);
    platform::DisplayPower *power = platform::DisplayPower::instance();
    SetClock set;
    CountingNivora widget;
    showOn(widget, set);
    const qint64 later = 5 * hour + 10 * minute;
    QCOMPARE(timeOfFrameAt(widget, set, later), 600.0f);

    CountingNivora second;
    switch (event) {
    case Unseen::Hidden:
        widget.hide();
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        break;
    case Unseen::DisplaysOff:
    case Unseen::DisplaysDimmed:
        power->standIn(event == Unseen::DisplaysOff ? platform::DisplayPower::Off : platform::DisplayPower::Dimmed);
        power->standIn(platform::DisplayPower::On);
        break;
    case Unseen::SecondWidget:
        showOn(second, set);
        break;
    }
    QCOMPARE(timeOfFrameAt(widget, set, later), expected);
    QCOMPARE(timeOfFrameAt(widget, set, later + 25), ::shaderSeconds(double(expected) + 0.025));
}

// Watched for an hour without a pause, the sky is renewed: over a few seconds the new sky
// (from "iTime" 0) is blended over the old one as it runs on. No frame differs from the one
// before by much more than the drift of the clouds does, while the skies before and after
// differ clearly. Without the bolt, which flashes by design.
void tst_QtNivora::renewalFadesIn()
{
    SetClock set;
    CountingNivora widget;
    widget.setLightning(false);
    showOn(widget, set);

    const qint64 step = 100;
    double drift = 0.0; // the largest change between frames at the start
    QImage previous = frameAt(widget, set, 2000);
    for (qint64 ms = 2000 + step; ms <= 3000; ms += step) {
        const QImage frame = frameAt(widget, set, ms);
        drift = std::max(drift, meanDifference(frame, previous));
        previous = frame;
    }
#ifdef Q_OS_WIN
    // Under Wine the frames this widget grabs on a set clock have been seen not to change at
    // all, though the clock's times reach the widget (timeStartsAnewUnseen): without a drift
    // there is nothing to judge a fade by.
    if (drift == 0.0)
        QSKIP("the grabbed frames do not follow the set clock here: no drift to judge the fade by");
#endif
    const qint64 renewal = SkyClock::renewalMilliseconds;
    const QImage before = frameAt(widget, set, renewal - step);
    const QImage after = frameAt(widget, set, renewal + SkyClock::fadeMilliseconds + step);
    double largest = 0.0;
    previous = before;
    for (qint64 ms = renewal; ms <= renewal + SkyClock::fadeMilliseconds + step; ms += step) {
        const QImage frame = frameAt(widget, set, ms);
        largest = std::max(largest, meanDifference(frame, previous));
        previous = frame;
    }
    const double renewed = meanDifference(after, before);
    qInfo("mean change between frames %lld ms apart: %.3f at the start, at most %.3f over the renewal; "
          "the skies before and after differ by %.3f",
          step, drift, largest, renewed);
    QVERIFY2(renewed > 4.0 * std::max(drift, 0.5), qPrintable(QStringLiteral("the sky changed by %1 only").arg(renewed)));
    QVERIFY2(largest <= 2.0 * drift + 0.5 + renewed / 10.0,
             qPrintable(QStringLiteral("a frame changed by %1, the drift by %2").arg(largest).arg(drift)));
}

NIVORA_TEST_MAIN(tst_QtNivora)
#include "tst_qtnivora.moc"
