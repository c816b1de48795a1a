#include "nivoratest.h"
#include "skyreference.h"

#include "render/qtgeometry.h"
#include "render/qtgeometrysquare.h"
#include "render/qtnivora.h"
#include "render/qtopenglshaderprogram.h"
#include "render/scaledframe.h"
#include "render/shadertime.h"
#include "render/skyclock.h"
#include "ssim.h"

#include <QOffscreenSurface>
#include <QTemporaryDir>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QVector2D>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

// What the GPU drew, one RGBA float quadruple a pixel, rows from the bottom up as GL reads
// them, so that pixel (x, y) is the fragment at window coordinate (x + 0.5, y + 0.5).
struct Picture
{
    int width = 0;
    int height = 0;
    QVector<float> rgba;

    const float *at(int x, int y) const { return rgba.constData() + 4 * (y * width + x); }
};

// Where a framebuffer lies in a larger picture, and whether the bolt is left out: the
// uniforms "iResolution" (the whole picture), "iOffset" (the framebuffer's bottom-left
// corner within it, counted upwards) and "iNoLightning".
struct Placement
{
    QSize whole;
    QPoint offset;
    bool noLightning = false;
};

// Shader resources (by default the program's own) drawn over the real square under the
// widget's projection, into a floating-point framebuffer so that nothing is clamped or
// rounded to 8 bits.
class SkyRenderer
{
public:
    ~SkyRenderer()
    {
        if (context && context->makeCurrent(&surface)) {
            program.reset();
            square.reset();
            scaled.reset();
            framebuffer.reset();
            context->doneCurrent();
        }
    }

    bool initialize(const QString &vertexFile = QStringLiteral(":/shader/vertex.glsl"),
                    const QString &fragmentFile = QStringLiteral(":/shader/fragment.glsl"))
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.reset(new QOpenGLContext);
        context->setFormat(format);
        if (!context->create() || !context->makeCurrent(&surface))
            return false;
        square.reset(new QtGeometrySquare(&owner));
        square->initialize();
        program.reset(new QtOpenGLShaderProgram(nullptr));
        return program->load(vertexFile, fragmentFile);
    }

    // Sets "iResolution" to the framebuffer's size and "iTime", and no other uniform: a
    // renderer only ever drawn this way draws with "iOffset" and "iNoLightning" as a program
    // starts them, 0 and false.
    Picture render(QSize size, float time)
    {
        return draw(size, time, [&](QOpenGLShaderProgram &shader) {
            shader.setUniformValue("iResolution", QVector2D(float(size.width()), float(size.height())));
        });
    }

    // A part of a larger picture, with or without the bolt.
    Picture render(QSize size, float time, const Placement &placement)
    {
        return draw(size, time, [&](QOpenGLShaderProgram &shader) {
            shader.setUniformValue("iResolution", QVector2D(float(placement.whole.width()), float(placement.whole.height())));
            shader.setUniformValue("iOffset", QVector2D(float(placement.offset.x()), float(placement.offset.y())));
            shader.setUniformValue("iNoLightning", GLint(placement.noLightning ? 1 : 0));
        });
    }

    // Drawn as the widget draws a scaled frame: at `scale` of `size` into the widget's
    // smaller frame buffer, with "iResolution" that frame buffer's size, then scaled up over
    // `size` by the widget's own code.
    Picture renderScaled(QSize size, float time, double scale)
    {
        context->makeCurrent(&surface);
        useFramebuffer(size);
        clear(size);
        if (!scaled)
            scaled.reset(new ScaledFrame);
        const QSize small(qRound(size.width() * scale), qRound(size.height() * scale));
        scaled->begin(small);
        setupProjection();
        program->setUniformValue("iResolution", QVector2D(float(small.width()), float(small.height())));
        program->setUniformValue("iTime", time);
        square->draw();
        scaled->end(framebuffer->handle(), size);
        program->bind();
        return readBack(size);
    }

private:
    template<typename SetUniforms>
    Picture draw(QSize size, float time, SetUniforms setUniforms)
    {
        context->makeCurrent(&surface);
        useFramebuffer(size);
        clear(size);
        setupProjection();
        setUniforms(*program);
        program->setUniformValue("iTime", time);
        square->draw();
        return readBack(size);
    }

    void useFramebuffer(QSize size)
    {
        if (!framebuffer || framebuffer->size() != size) {
            QOpenGLFramebufferObjectFormat fboFormat;
            fboFormat.setInternalTextureFormat(GL_RGBA32F);
            framebuffer.reset(new QOpenGLFramebufferObject(size, fboFormat));
        }
        framebuffer->bind();
    }

    void clear(QSize size)
    {
        QOpenGLFunctions *gl = context->functions();
        gl->glViewport(0, 0, size.width(), size.height());
        gl->glClearColor(0.25f, 0.25f, 0.25f, 0.25f); // anything the square fails to cover stands out
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }

    static void setupProjection()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // The bound framebuffer's pixels; the framebuffer is released.
    Picture readBack(QSize size)
    {
        QOpenGLFunctions *gl = context->functions();
        Picture picture;
        picture.width = size.width();
        picture.height = size.height();
        picture.rgba.resize(4 * size.width() * size.height());
        gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_FLOAT, picture.rgba.data());
        framebuffer->release();
        return picture;
    }

    QOffscreenSurface surface;
    QOpenGLWidget owner; // never shown: it only lends the geometry its parent
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
    std::unique_ptr<QtGeometrySquare> square;
    std::unique_ptr<QtOpenGLShaderProgram> program;
    std::unique_ptr<ScaledFrame> scaled;
};

// QCOMPARE takes two floats as equal within a relative tolerance, and anything below 1e-5 as
// zero; these checks mean the very same value.
#define COMPARE_EXACTLY(actual, expected)                                                       \
    QVERIFY2((actual) == (expected), qPrintable(QStringLiteral("%1 is not %2")                  \
                                                    .arg(double(actual), 0, 'g', 9)             \
                                                    .arg(double(expected), 0, 'g', 9)))

// Pixel helpers. The fragment writes bolt * (0.7, 0.8, 1.0) + cloud * (0.3, 0.5, 1.0), so the
// red and blue channels separate the two again: red - 0.3 blue = 0.4 bolt.
float boltOf(const float *pixel)
{
    return (pixel[0] - 0.3f * pixel[2]) / 0.4f;
}

float cloudOf(const float *pixel)
{
    return pixel[2] - boltOf(pixel);
}

// Whether a picture is the reference picture: the shipped shaders draw it with far less work,
// so they may round differently in the last bits, and they leave out the bolt's core where
// it is provably below 1e-5. Every channel has to be within 1e-3 of the reference, and as
// 8-bit colour at least 99.9 % of the pixels identical and none off by more than one step.
// Empty when it is, else what differs.
QString pictureDifference(const Picture &actual, const Picture &expected)
{
    const auto eightBit = [](float value) { return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    float largest = 0.0f;
    int largestAtX = 0;
    int largestAtY = 0;
    int largestStep = 0;
    int changed = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            bool same = true;
            for (int channel = 0; channel < 4; ++channel) {
                const float a = actual.at(x, y)[channel];
                const float e = expected.at(x, y)[channel];
                if (!(std::fabs(a - e) <= largest)) { // a NaN counts as the largest difference
                    largest = std::isnan(a) ? INFINITY : std::fabs(a - e);
                    largestAtX = x;
                    largestAtY = y;
                }
                const int step = std::abs(eightBit(a) - eightBit(e));
                largestStep = std::max(largestStep, step);
                same = same && step == 0;
            }
            changed += same ? 0 : 1;
        }
    }
    const int pixels = expected.width * expected.height;
    if (largest > 1e-3f)
        return QStringLiteral("off by %1 at pixel %2,%3").arg(double(largest)).arg(largestAtX).arg(largestAtY);
    if (largestStep > 1)
        return QStringLiteral("8-bit colour off by %1").arg(largestStep);
    if (changed * 1000 > pixels)
        return QStringLiteral("8-bit colour changed at %1 of %2 pixels").arg(changed).arg(pixels);
    return QString();
}

// Without a bolt red is 0.3 of blue up to the rounding of one product, so boltOf() is all
// but 0. A bolt's intensity is at least its glow exp(-0.5 * dist), above 0.05 for any pixel
// within a few units of the bolt's end, far above this threshold.
bool showsBolt(const Picture &picture)
{
    for (int i = 0; i < picture.width * picture.height; ++i) {
        if (std::fabs(boltOf(picture.rgba.constData() + 4 * i)) > 1e-3f)
            return true;
    }
    return false;
}

// The middle of fifth k: every frame in [k / 5, (k + 1) / 5) shares one lightning seed.
float fifth(int k, float offset = 0.1f)
{
    return float(k) / 5.0f + offset;
}

float fragmentY(int y, int height)
{
    return 2.0f * (float(y) + 0.5f) / float(height) - 1.0f;
}

// The times of the pictures the render widget draws `milliseconds` after its sky's time
// began: one, or two while a renewal of the sky fades in.
QVector<float> timesDrawnAt(qint64 milliseconds)
{
    const SkyClock::Reading reading = SkyClock::readingAt(milliseconds);
    QVector<float> times{shaderSeconds(reading.seconds)};
    if (reading.fading())
        times << shaderSeconds(reading.previousSeconds);
    return times;
}

// What the clouds look like: the mean and the spread of their brightness as the screen shows
// it (the intensity clamped to [0, 1]), and the finest detail, the mean change of the
// intensity between neighbouring pixels.
struct CloudLook
{
    double mean = 0.0;
    double spread = 0.0;
    double detail = 0.0;
};

CloudLook cloudLook(const QVector<Picture> &pictures)
{
    double sum = 0.0;
    double squares = 0.0;
    double changes = 0.0;
    qint64 pixels = 0;
    qint64 pairs = 0;
    for (const Picture &picture : pictures) {
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const double c = cloudOf(picture.at(x, y));
                const double shown = std::clamp(c, 0.0, 1.0);
                sum += shown;
                squares += shown * shown;
                ++pixels;
                if (x > 0) {
                    changes += std::fabs(c - cloudOf(picture.at(x - 1, y)));
                    ++pairs;
                }
                if (y > 0) {
                    changes += std::fabs(c - cloudOf(picture.at(x, y - 1)));
                    ++pairs;
                }
            }
        }
    }
    CloudLook look;
    look.mean = sum / double(pixels);
    look.spread = std::sqrt(std::max(0.0, squares / double(pixels) - look.mean * look.mean));
    look.detail = changes / double(pairs);
    return look;
}

const qint64 minute = 60 * 1000;
const qint64 hour = 60 * minute;
const qint64 day = 24 * hour;

// The real widget with the sample count given, showing the picture at a time the test
// chooses: after the widget's own paint, its program draws its square again with "iTime"
// set to that time. Everything else is the widget's: its state, uniforms, framebuffer and,
// with samples, Qt's resolve of them when the picture is read.
class PinnedNivora : public QtNivora
{
public:
    PinnedNivora(int samples, QSize size)
        : QtNivora(nullptr, Qt::WindowFlags())
    {
        QSurfaceFormat wanted = format();
        wanted.setSamples(samples);
        setFormat(wanted);
        resize(size);
    }

    // The picture at `ms` of the widget's clock, as 8-bit colour.
    QImage pictureAt(qint64 ms)
    {
        time = shaderTime(ms);
        return grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    int drawn = 0;

protected:
    void paintGL() override
    {
        QtNivora::paintGL();
        auto *shaders = findChild<QOpenGLShaderProgram *>();
        auto *quad = findChild<QtGeometry *>();
        if (!shaders || !quad || !windowHandle()->isExposed())
            return;
        shaders->setUniformValue("iTime", time);
        quad->draw();
        ++drawn;
    }

private:
    float time = 0.0f;
};

// Empty when both pictures are the same pixel for pixel; otherwise how many pixels differ
// and the first of them.
QString imageDifference(const QImage &actual, const QImage &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(actual.width()).arg(actual.height()).arg(expected.width()).arg(expected.height());
    int changed = 0;
    QPoint first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (actual.pixel(x, y) == expected.pixel(x, y))
                continue;
            if (changed++ == 0)
                first = QPoint(x, y);
        }
    }
    if (changed == 0)
        return QString();
    return QStringLiteral("%1 pixels differ, the first at %2,%3: %4 against %5")
        .arg(changed)
        .arg(first.x())
        .arg(first.y())
        .arg(actual.pixel(first) & 0xffffff, 6, 16, QLatin1Char('0'))
        .arg(expected.pixel(first) & 0xffffff, 6, 16, QLatin1Char('0'));
}

// Both widgets on the screen, each having drawn a frame of its own.
bool showPair(PinnedNivora &plain, PinnedNivora &sampled)
{
    plain.move(0, 0);
    sampled.move(0, 0);
    plain.show();
    sampled.show();
    if (!QTest::qWaitForWindowExposed(&plain) || !QTest::qWaitForWindowExposed(&sampled))
        return false;
    return QTest::qWaitFor([&] { return plain.drawn > 0 && sampled.drawn > 0; }, 20000);
}

// A moment of the animation on the widget's clock, and whether the reference draws a bolt then.
struct PictureTime
{
    QByteArray name;
    qint64 ms;
    bool bolt;
};

class tst_Shader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void alphaIsZero_data();
    void alphaIsZero();
    void middleRowIsBlack_data();
    void middleRowIsBlack();
    void cloudFadesTowardsMiddleRow_data();
    void cloudFadesTowardsMiddleRow();
    void cloudMatchesReference_data();
    void cloudMatchesReference();
    void sameHeightSamePicture_data();
    void sameHeightSamePicture();
    void boltDecisionMatchesReference();
    void oneBoltPerFifth_data();
    void oneBoltPerFifth();
    void withoutBoltOnlyCloudColour_data();
    void withoutBoltOnlyCloudColour();
    void boltMatchesReference();
    void sameAsReferencePicture_data();
    void sameAsReferencePicture();
    void sameAsReferenceOverTime_data();
    void sameAsReferenceOverTime();
    void partOfWholePicture_data();
    void partOfWholePicture();
    void lightningSwitch_data();
    void lightningSwitch();
    void boltShareAfterLongRuns_data();
    void boltShareAfterLongRuns();
    void cloudsAfterLongRuns_data();
    void cloudsAfterLongRuns();
    void scaledUpPicture_data();
    void scaledUpPicture();
    void widgetPicture();
    void samplesChangeNothing_data();
    void samplesChangeNothing();
    void samplesChangeNothingOverTime_data();
    void samplesChangeNothingOverTime();

private:
    QVector<PictureTime> pictureTimes();
    void addTimeRows();
    void addLongRunRows();
    double boltShare(qint64 watched);
    QVector<int> fifths(bool withBolt, int wanted);
    bool referenceHasBolt(qint64 ms);
    bool referenceCoreInView(qint64 fifth);
    QVector<QPoint> referenceCore(qint64 fifth, QSize size);

    // Drawn with "iResolution" and "iTime" alone, as code that knows nothing of the other
    // uniforms would draw them: the shipped pair, and the program's fallback pair.
    SkyRenderer renderer;
    SkyRenderer fallback;
    SkyRenderer reference; // the reference picture: resources/shader/reference
    SkyRenderer cloudsOnly; // the reference picture without its bolt
    // The shipped pair and the fallback pair, drawn with every uniform set.
    SkyRenderer placed[2];
    QTemporaryDir cloudsOnlyDir;
    QVector<int> boltFifths;
    QVector<int> quietFifths;
    double startBoltShare = -1.0; // boltShare(0), once it is needed
};

// The two pairs the program draws: the shipped one, and the one a driver that refuses it gets.
enum Pair { Shipped = 0, Fallback = 1 };
const char *const pairNames[2] = {"shipped", "fallback"};
const QString fallbackVertex = QStringLiteral(":/shader/reference/vertex.glsl");
const QString fallbackFragment = QStringLiteral(":/shader/fallback/fragment.glsl");

void tst_Shader::initTestCase()
{
    QVERIFY(renderer.initialize());
    QVERIFY(fallback.initialize(fallbackVertex, fallbackFragment));
    QVERIFY(reference.initialize(QStringLiteral(":/shader/reference/vertex.glsl"), QStringLiteral(":/shader/reference/fragment.glsl")));
    QVERIFY(placed[Shipped].initialize());
    QVERIFY(placed[Fallback].initialize(fallbackVertex, fallbackFragment));

    // The clouds alone by the definition of the picture: the reference fragment shader with
    // its bolt's branch never taken, so that its colour is the cloud's term alone.
    QFile referenceFragment(QStringLiteral(":/shader/reference/fragment.glsl"));
    QVERIFY(referenceFragment.open(QIODevice::ReadOnly));
    QByteArray clouds = referenceFragment.readAll();
    const QByteArray boltBranch = "if (hash(t + 2.3) > 0.6) {";
    QCOMPARE(clouds.count(boltBranch), 1);
    clouds.replace(boltBranch, "if (false) {");
    QVERIFY(cloudsOnlyDir.isValid());
    QFile cloudsFragment(cloudsOnlyDir.filePath(QStringLiteral("fragment.glsl")));
    QVERIFY(cloudsFragment.open(QIODevice::WriteOnly));
    QCOMPARE(cloudsFragment.write(clouds), qint64(clouds.size()));
    cloudsFragment.close();
    QVERIFY(cloudsOnly.initialize(QStringLiteral(":/shader/reference/vertex.glsl"), cloudsFragment.fileName()));

    boltFifths = fifths(true, 3);
    quietFifths = fifths(false, 3);
    QCOMPARE(boltFifths.size(), 3);
    QCOMPARE(quietFifths.size(), 3);
}

// Fifths of a second with (or without) a bolt by the processor's model and by the GPU alike.
// The two agree on most of the first fifths (boltDecisionMatchesReference); a fifth where the
// GPU's sine rounds differently draws a different seed and is passed over.
QVector<int> tst_Shader::fifths(bool withBolt, int wanted)
{
    QVector<int> found;
    for (int k = 0; k < 100 && found.size() < wanted; ++k) {
        if (skyreference::hasBolt(fifth(k)) == withBolt
            && showsBolt(renderer.render(QSize(16, 16), fifth(k))) == withBolt)
            found << k;
    }
    return found;
}

// Times with and without a bolt; the first fifths are found in initTestCase.
void tst_Shader::addTimeRows()
{
    QTest::addColumn<float>("time");
    for (int k : quietFifths)
        QTest::addRow("no bolt, %.2f s", double(fifth(k))) << fifth(k);
    for (int k : boltFifths)
        QTest::addRow("bolt, %.2f s", double(fifth(k))) << fifth(k);
    QTest::newRow("start, 0 s") << 0.0f;
    // Later, the drift has moved the cloud by more than a cell of the finest octaves.
    QTest::newRow("later, 7.7 s") << 7.7f;
    QTest::newRow("later, 15.1 s") << 15.1f;
}

void tst_Shader::alphaIsZero_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("time");
    QTest::newRow("wide, no bolt") << QSize(120, 61) << fifth(quietFifths.value(0));
    QTest::newRow("wide, bolt") << QSize(120, 61) << fifth(boltFifths.value(0));
    QTest::newRow("tall, bolt") << QSize(40, 90) << fifth(boltFifths.value(1));
    QTest::newRow("one pixel") << QSize(1, 1) << 3.0f;
}

void tst_Shader::alphaIsZero()
{
    QFETCH(QSize, size);
    QFETCH(float, time);
    const Picture picture = renderer.render(size, time);
    // The clear colour has alpha 0.25, so this also shows the square covered every pixel.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x)
            QVERIFY2(picture.at(x, y)[3] == 0.0f, qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
    }
}

void tst_Shader::middleRowIsBlack_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("time");
    QTest::addColumn<bool>("bolt");
    for (const QSize size : {QSize(101, 51), QSize(31, 77), QSize(9, 3)}) {
        const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::newRow(name + ", no bolt") << size << fifth(quietFifths.value(1)) << false;
        QTest::newRow(name + ", bolt") << size << fifth(boltFifths.value(1)) << true;
    }
}

// In the middle row of an odd height p.y is exactly 0: the upper formula applies and the
// cloud is exactly 0, so without a bolt the row is black and with one it is the bolt alone.
void tst_Shader::middleRowIsBlack()
{
    QFETCH(QSize, size);
    QFETCH(float, time);
    QFETCH(bool, bolt);
    const Picture picture = renderer.render(size, time);
    const int middle = size.height() / 2;
    COMPARE_EXACTLY(fragmentY(middle, size.height()), 0.0f);
    for (int x = 0; x < picture.width; ++x) {
        const float *pixel = picture.at(x, middle);
        if (!bolt) {
            COMPARE_EXACTLY(pixel[0], 0.0f);
            COMPARE_EXACTLY(pixel[1], 0.0f);
            COMPARE_EXACTLY(pixel[2], 0.0f);
        } else {
            QVERIFY(pixel[2] > 0.0f);
            QVERIFY2(std::fabs(cloudOf(pixel)) <= 1e-6f * pixel[2], qPrintable(QString::number(cloudOf(pixel))));
            QVERIFY(std::fabs(pixel[1] - 0.8f * pixel[2]) <= 1e-6f * pixel[2]);
        }
    }
}

void tst_Shader::cloudFadesTowardsMiddleRow_data()
{
    addTimeRows();
}

// The fractal sum lies in [0, 2), so 1 - sum lies in (-1, 1] and the cloud is bounded by
// p.y above the middle and by p.y squared below it. Near the middle p.y squared is far
// smaller than p.y, so a swapped or missing factor breaks the bound at once. Both
// halves must also come near their bounds somewhere (1 - sum is typically a few tenths).
void tst_Shader::cloudFadesTowardsMiddleRow()
{
    QFETCH(float, time);
    const QSize size(64, 201);
    const Picture picture = renderer.render(size, time);
    float largestUpperRatio = 0.0f;
    float largestLowerRatio = 0.0f;
    for (int y = 0; y < picture.height; ++y) {
        const float py = fragmentY(y, size.height());
        const float bound = py >= 0.0f ? py : py * py;
        for (int x = 0; x < picture.width; ++x) {
            const float c = cloudOf(picture.at(x, y));
            // Recovering the cloud from a bolt frame costs a little rounding.
            QVERIFY2(std::fabs(c) <= bound * 1.0001f + 1e-6f,
                     qPrintable(QStringLiteral("row %1: cloud %2, bound %3").arg(y).arg(double(c)).arg(double(bound))));
            if (bound > 0.05f) {
                float &largest = py >= 0.0f ? largestUpperRatio : largestLowerRatio;
                largest = std::max(largest, std::fabs(c) / bound);
            }
        }
    }
    QVERIFY2(largestUpperRatio > 0.2f, qPrintable(QString::number(double(largestUpperRatio))));
    QVERIFY2(largestLowerRatio > 0.2f, qPrintable(QString::number(double(largestLowerRatio))));
}

void tst_Shader::cloudMatchesReference_data()
{
    addTimeRows();
}

// The hashes multiply a sine by 1654.65: an argument one rounding step apart (about 1e-3
// at the size the eighth octave reaches) gives an unrelated hash. The GPU's sine and the
// way it rounds products and sums differ from the processor's, so the high octaves
// (weights 1/16 to 1/128, together about 0.12) can differ at any pixel, while the low ones,
// which make the picture, agree closely. Measured on llvmpipe over these rows: median
// difference below 0.001, at most 34 of the 6240 pixels beyond 0.05, mean 0.0017 in the first
// seconds and 0.0042 at 15 s (the arguments grow with the drift). Hence: 99 % of the pixels
// within 0.05 and a mean below 0.008. A wrong constant, offset, drift or fade factor moves
// most pixels by far more.
void tst_Shader::cloudMatchesReference()
{
    QFETCH(float, time);
    const QSize size(96, 65);
    const Picture picture = renderer.render(size, time);
    int outliers = 0;
    double sum = 0.0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const float expected = skyreference::cloud(float(x) + 0.5f, float(y) + 0.5f, float(size.height()), time);
            const float difference = std::fabs(cloudOf(picture.at(x, y)) - expected);
            sum += difference;
            if (difference > 0.05f)
                ++outliers;
        }
    }
    const int pixels = size.width() * size.height();
    QVERIFY2(outliers <= pixels / 100, qPrintable(QStringLiteral("%1 of %2 pixels off").arg(outliers).arg(pixels)));
    QVERIFY2(sum / pixels < 0.008, qPrintable(QString::number(sum / pixels)));
}

void tst_Shader::sameHeightSamePicture_data()
{
    QTest::addColumn<QSize>("narrow");
    QTest::addColumn<QSize>("wide");
    QTest::addColumn<float>("time");
    QTest::newRow("landscape, no bolt") << QSize(80, 60) << QSize(143, 60) << fifth(quietFifths.value(2));
    QTest::newRow("landscape, bolt") << QSize(80, 60) << QSize(143, 60) << fifth(boltFifths.value(2));
    QTest::newRow("portrait and landscape, bolt") << QSize(30, 75) << QSize(150, 75) << fifth(boltFifths.value(0));
}

// Only the height scales the picture, so fragments at the same window position are the same
// computation: the common part, measured from the left, is identical to the bit.
void tst_Shader::sameHeightSamePicture()
{
    QFETCH(QSize, narrow);
    QFETCH(QSize, wide);
    QFETCH(float, time);
    const Picture a = renderer.render(narrow, time);
    const Picture b = renderer.render(wide, time);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            for (int channel = 0; channel < 4; ++channel)
                COMPARE_EXACTLY(a.at(x, y)[channel], b.at(x, y)[channel]);
        }
    }
}

// The bolt decision hashes a seed that is itself a hash of floor(5 t): the seed is a sine
// times 21654.65, so the sine's last bits decide, and a GPU whose sine rounds differently
// from the processor's draws another seed. How often the two agree is the driver's and the
// processor's: over these first 100 fifths llvmpipe agreed on 98 where it computes with FMA
// (AVX2) and on 83 where it is limited to SSE4.1 (and agreement falls further in later
// fifths, as the sine's argument grows). An unrelated hash or seed agrees by chance only,
// on about half (0.4 * 0.4 + 0.6 * 0.6 = 52 %, give or take 5; a decision on hash(t + 2.4)
// instead of hash(t + 2.3) agreed on 44). That the shipped shader
// decides exactly as the reference picture does on the same driver is judged by
// sameAsReferenceOverTime. The share of fifths with a bolt is the 40 % of hash values above 0.6.
void tst_Shader::boltDecisionMatchesReference()
{
    int agree = 0;
    int bolts = 0;
    const int total = 100;
    for (int k = 0; k < total; ++k) {
        const bool gpu = showsBolt(renderer.render(QSize(16, 16), fifth(k)));
        bolts += gpu ? 1 : 0;
        agree += gpu == skyreference::hasBolt(fifth(k)) ? 1 : 0;
    }
    QVERIFY2(agree >= 70, qPrintable(QStringLiteral("%1 of %2 fifths agree").arg(agree).arg(total)));
    QVERIFY2(bolts >= 25 && bolts <= 55, qPrintable(QStringLiteral("%1 fifths with a bolt").arg(bolts)));
}

void tst_Shader::oneBoltPerFifth_data()
{
    QTest::addColumn<int>("k");
    for (int k : boltFifths)
        QTest::addRow("fifth %d", k) << k;
}

// Frames across one fifth of a second show the very same bolt while the cloud drifts; the
// next fifth with a bolt shows another one.
void tst_Shader::oneBoltPerFifth()
{
    QFETCH(int, k);
    const QSize size(72, 48);
    const auto boltPicture = [&](float time) {
        const Picture picture = renderer.render(size, time);
        QVector<float> bolt;
        for (int i = 0; i < size.width() * size.height(); ++i)
            bolt << boltOf(picture.rgba.constData() + 4 * i);
        return bolt;
    };
    const QVector<float> first = boltPicture(fifth(k, 0.005f));
    for (const float offset : {0.07f, 0.13f, 0.195f}) {
        const QVector<float> later = boltPicture(fifth(k, offset));
        // Separating bolt and cloud again rounds in the last bits of both.
        for (int i = 0; i < first.size(); ++i)
            QVERIFY2(std::fabs(later[i] - first[i]) <= 1e-5f,
                     qPrintable(QStringLiteral("offset %1, pixel %2: %3 vs %4").arg(double(offset)).arg(i).arg(double(later[i])).arg(double(first[i]))));
    }
    const int next = boltFifths.indexOf(k) + 1 < boltFifths.size() ? boltFifths.at(boltFifths.indexOf(k) + 1) : boltFifths.first();
    const QVector<float> other = boltPicture(fifth(next));
    float largest = 0.0f;
    for (int i = 0; i < first.size(); ++i)
        largest = std::max(largest, std::fabs(other[i] - first[i]));
    QVERIFY2(largest > 0.1f, qPrintable(QString::number(double(largest))));
}

void tst_Shader::withoutBoltOnlyCloudColour_data()
{
    QTest::addColumn<float>("time");
    for (int k : quietFifths) {
        for (const float offset : {0.005f, 0.1f, 0.195f})
            QTest::addRow("%.3f s", double(fifth(k, offset))) << fifth(k, offset);
    }
}

// Without a bolt the colour is c * (0.3, 0.5, 1.0): blue is the cloud itself and the other
// two channels are its exact single-precision products.
void tst_Shader::withoutBoltOnlyCloudColour()
{
    QFETCH(float, time);
    const Picture picture = renderer.render(QSize(80, 45), time);
    int nonZero = 0;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const float *pixel = picture.rgba.constData() + 4 * i;
        COMPARE_EXACTLY(pixel[0], 0.3f * pixel[2]);
        COMPARE_EXACTLY(pixel[1], 0.5f * pixel[2]);
        nonZero += pixel[2] != 0.0f ? 1 : 0;
    }
    QVERIFY(nonZero > picture.width * picture.height / 2);
}

// The bolt's hundred steps each hash the step number with the seed; where the GPU rounds
// one of those hashes differently the rest of the path shifts sideways by a few thousandths,
// and the glow follows it; where it draws another seed (boltDecisionMatchesReference) the
// bolt is another one altogether. So the per-frame comparison uses the median difference,
// which measured below 0.05 in 22 of the first 23 bolt frames with llvmpipe computing with
// FMA (AVX2), and in 15 of them limited to SSE4.1. The bolt itself ranges over (0, 2]: a
// glow of exp(-0.4 dist) for exp(-0.5 dist) left none of the 23 close, or one. The median
// hardly sees the core's constant, nor a step 10 % too long (21 and 14 close); the
// comparison with the reference picture judges those.
void tst_Shader::boltMatchesReference()
{
    const QSize size(96, 64);
    int frames = 0;
    int close = 0;
    for (int k = 0; k < 60; ++k) {
        const float time = fifth(k);
        if (!skyreference::hasBolt(time))
            continue;
        const Picture picture = renderer.render(size, time);
        QVector<float> differences;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const float expected = skyreference::bolt(float(x) + 0.5f, float(y) + 0.5f, float(size.height()), time);
                differences << std::fabs(boltOf(picture.at(x, y)) - expected);
            }
        }
        std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
        ++frames;
        close += differences.at(differences.size() / 2) < 0.05f ? 1 : 0;
    }
    QVERIFY(frames >= 15);
    QVERIFY2(close * 3 >= frames, qPrintable(QStringLiteral("%1 of %2 bolt frames close").arg(close).arg(frames)));
}

bool tst_Shader::referenceHasBolt(qint64 ms)
{
    return showsBolt(reference.render(QSize(16, 16), shaderTime(ms)));
}

// Whether the reference's bolt of this fifth runs through p.x < -0.2, the part of the picture
// that every viewport of sameAsReferencePicture shows (the tall one shows no more). A bolt's
// intensity is its glow, at most 1, plus its core: above 1.1 lies within 0.05 of the path.
bool tst_Shader::referenceCoreInView(qint64 fifth)
{
    const Picture picture = reference.render(QSize(40, 100), shaderTime(200 * fifth + 100));
    for (int i = 0; i < picture.width * picture.height; ++i) {
        if (boltOf(picture.rgba.constData() + 4 * i) > 1.1f)
            return true;
    }
    return false;
}

// The times of the same-picture test, all chosen on the reference: two fifths whose bolt
// crosses the view, one without a bolt, a change of fifth from a bolt in view to none (the
// last millisecond before it and the first after), and a bolt and a quiet fifth past 2^24 ms,
// where the clock advances in steps of 2 ms. Seven of them when all were found.
QVector<PictureTime> tst_Shader::pictureTimes()
{
    QVector<PictureTime> times;
    qint64 boundary = -1;
    for (qint64 k = 0; k < 200 && (times.size() < 2 || boundary < 0); ++k) {
        if (!referenceCoreInView(k))
            continue;
        if (times.size() < 2)
            times.append({"bolt in view", 200 * k + 100, true});
        if (boundary < 0 && !referenceHasBolt(200 * (k + 1) + 100))
            boundary = 200 * (k + 1);
    }
    if (times.size() < 2 || boundary <= 0)
        return times;
    times.append({"last ms of a bolt", boundary - 1, true});
    times.append({"first ms after it", boundary + 1, false});
    for (qint64 k = 0; k < 100; ++k) {
        if (!referenceHasBolt(200 * k + 100)) {
            times.append({"no bolt", 200 * k + 100, false});
            break;
        }
    }
    const qint64 late = (qint64(1) << 24) / 200 + 1; // the first fifth past 2^24 ms
    bool lateBolt = false;
    bool lateQuiet = false;
    for (qint64 k = late; k < late + 200 && !(lateBolt && lateQuiet); ++k) {
        if (!lateBolt && referenceCoreInView(k)) {
            times.append({"bolt in view past 2^24 ms", 200 * k + 100, true});
            lateBolt = true;
        } else if (!lateQuiet && !referenceHasBolt(200 * k + 100)) {
            times.append({"no bolt past 2^24 ms", 200 * k + 100, false});
            lateQuiet = true;
        }
    }
    return times;
}

void tst_Shader::sameAsReferencePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("ms"); // the widget's clock, turned into "iTime" as it does
    QTest::addColumn<bool>("bolt");
    const QVector<PictureTime> times = pictureTimes();
    QCOMPARE(times.size(), 7);

    const QVector<QPair<QByteArray, QSize>> views = {
        {"odd height", QSize(321, 181)},
        {"taller than wide", QSize(120, 300)},
        {"very wide", QSize(1500, 60)},
        {"full HD", QSize(1920, 1080)},
    };
    for (const auto &view : views) {
        for (const PictureTime &time : times) {
            QTest::addRow("%s %dx%d, %s, %lld ms", view.first.constData(), view.second.width(), view.second.height(),
                          time.name.constData(), time.ms)
                << view.second << time.ms << time.bolt;
        }
    }
}

// Both pairs the program draws, given "iResolution" and "iTime" alone, draw the reference
// picture: "iOffset" and "iNoLightning" as a program starts them (0 and false) change nothing.
void tst_Shader::sameAsReferencePicture()
{
    QFETCH(QSize, size);
    QFETCH(qint64, ms);
    QFETCH(bool, bolt);
    const float time = shaderTime(ms);
    const Picture expected = reference.render(size, time);
    QCOMPARE(showsBolt(expected), bolt);
    for (SkyRenderer *pair : {&renderer, &fallback}) {
        const QString difference = pictureDifference(pair->render(size, time), expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 pair: %2").arg(pairNames[pair == &renderer ? Shipped : Fallback], difference)));
    }
}

void tst_Shader::sameAsReferenceOverTime_data()
{
    QTest::addColumn<qint64>("firstFifth");
    QTest::newRow("from 0 s") << qint64(0);
    QTest::newRow("from 2^24 ms") << (qint64(1) << 24) / 200 + 1;
}

// Twenty seconds of the animation, one frame per fifth of a second, drawn by both pairs in a
// small viewport that shows the whole part of the picture that a 1920x1080 one does. Its
// forty-odd bolts start and end all over the picture, so a step left out anywhere shows
// somewhere.
void tst_Shader::sameAsReferenceOverTime()
{
    QFETCH(qint64, firstFifth);
    const QSize size(160, 90);
    int bolts = 0;
    for (qint64 k = firstFifth; k < firstFifth + 100; ++k) {
        const float time = shaderTime(200 * k + 100);
        const Picture expected = reference.render(size, time);
        bolts += showsBolt(expected) ? 1 : 0;
        for (SkyRenderer *pair : {&renderer, &fallback}) {
            const QString difference = pictureDifference(pair->render(size, time), expected);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 pair, %2 ms: %3")
                                                          .arg(pairNames[pair == &renderer ? Shipped : Fallback])
                                                          .arg(200 * k + 100)
                                                          .arg(difference)));
        }
    }
    QVERIFY2(bolts >= 25, qPrintable(QStringLiteral("%1 fifths with a bolt").arg(bolts)));
}

// Pixels of the reference picture at this size within 0.05 of its bolt's path (see
// referenceCoreInView), in the middle of the fifth.
QVector<QPoint> tst_Shader::referenceCore(qint64 fifth, QSize size)
{
    const Picture picture = reference.render(size, shaderTime(200 * fifth + 100));
    QVector<QPoint> core;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (boltOf(picture.at(x, y)) > 1.1f)
                core << QPoint(x, y);
        }
    }
    return core;
}

namespace {

// One sky over two monitors of different sizes side by side, tops aligned: 800x600 on the
// left, 640x480 on the right. In GL's upward count the right one's bottom-left corner is
// 120 above the whole picture's bottom.
const QSize spanWhole(1440, 600);
const QPoint seam(800, 120);
const QVector<QRect> spanParts = {QRect(QPoint(0, 0), QSize(800, 600)), QRect(seam, QSize(640, 480))};

// Empty when `part` is, bit for bit, the region of `whole` whose bottom-left corner is at
// `corner`; else how much of it differs and where first.
QString regionDifference(const Picture &part, const Picture &whole, QPoint corner)
{
    int differing = 0;
    QPoint first;
    for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
            const bool same = std::equal(part.at(x, y), part.at(x, y) + 4, whole.at(corner.x() + x, corner.y() + y));
            if (!same && differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return QString();
    const float *a = part.at(first.x(), first.y());
    const float *e = whole.at(corner.x() + first.x(), corner.y() + first.y());
    return QStringLiteral("%1 of %2 pixels differ, first at %3,%4: blue %5, the whole picture's %6")
        .arg(differing)
        .arg(part.width * part.height)
        .arg(first.x())
        .arg(first.y())
        .arg(double(a[2]), 0, 'g', 9)
        .arg(double(e[2]), 0, 'g', 9);
}

} // namespace

void tst_Shader::partOfWholePicture_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<bool>("bolt");

    // Times chosen on the reference, drawn a tenth as large: a fifth without a bolt, one whose
    // bolt's core runs through the smaller monitor, one whose core crosses the seam.
    const QSize small = spanWhole / 10;
    const QRect right(seam / 10, small - QSize(seam.x() / 10, seam.y() / 10));
    qint64 quiet = -1;
    qint64 inRight = -1;
    qint64 acrossSeam = -1;
    for (qint64 k = 0; k < 500 && (quiet < 0 || inRight < 0 || acrossSeam < 0); ++k) {
        if (quiet < 0 && !referenceHasBolt(200 * k + 100)) {
            quiet = k;
            continue;
        }
        const QVector<QPoint> core = referenceCore(k, small);
        const auto anyIn = [&](const QRect &area) {
            return std::any_of(core.cbegin(), core.cend(), [&](const QPoint &point) { return area.contains(point); });
        };
        if (inRight < 0 && anyIn(right.adjusted(2, 0, 0, 0)) && !anyIn(QRect(0, 0, right.left() + 2, small.height())))
            inRight = k;
        else if (acrossSeam < 0 && anyIn(QRect(right.left() - 2, right.top(), 2, right.height()))
                 && anyIn(QRect(right.left(), right.top(), 2, right.height())))
            acrossSeam = k;
    }
    QVERIFY(quiet >= 0);
    QVERIFY(inRight >= 0);
    QVERIFY(acrossSeam >= 0);

    for (const Pair pair : {Shipped, Fallback}) {
        QTest::addRow("%s, no bolt, %lld ms", pairNames[pair], 200 * quiet + 100) << int(pair) << 200 * quiet + 100 << false;
        QTest::addRow("%s, bolt in the smaller monitor, %lld ms", pairNames[pair], 200 * inRight + 100)
            << int(pair) << 200 * inRight + 100 << true;
        QTest::addRow("%s, bolt across the seam, %lld ms", pairNames[pair], 200 * acrossSeam + 100)
            << int(pair) << 200 * acrossSeam + 100 << true;
    }
}

// Each monitor's window draws its part of one picture: with "iResolution" the whole size and
// "iOffset" its corner, a part is the very region of the whole picture drawn at once. Every
// fragment computes p from the same window coordinate (sums of small whole numbers and 0.5,
// exact in single precision), so the same pair gives the same bits, and the two parts meet
// without a seam.
void tst_Shader::partOfWholePicture()
{
    QFETCH(int, pair);
    QFETCH(qint64, ms);
    QFETCH(bool, bolt);
    const float time = shaderTime(ms);
    const Picture whole = placed[pair].render(spanWhole, time, {spanWhole, QPoint(), false});
    QCOMPARE(showsBolt(whole), bolt);
    for (const QRect &part : spanParts) {
        const Picture drawn = placed[pair].render(part.size(), time, {spanWhole, part.topLeft(), false});
        const QString difference = regionDifference(drawn, whole, part.topLeft());
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("part %1x%2 at %3,%4: %5")
                                                      .arg(part.width())
                                                      .arg(part.height())
                                                      .arg(part.x())
                                                      .arg(part.y())
                                                      .arg(difference)));
    }
}

void tst_Shader::lightningSwitch_data()
{
    QTest::addColumn<int>("pair");
    QTest::addColumn<bool>("noLightning");
    QTest::addColumn<qint64>("firstFifth");
    for (const Pair pair : {Shipped, Fallback}) {
        for (const bool noLightning : {true, false}) {
            const char *const switched = noLightning ? "lightning off" : "lightning on";
            QTest::addRow("%s, %s, from 0 s", pairNames[pair], switched) << int(pair) << noLightning << qint64(0);
            QTest::addRow("%s, %s, from 2^24 ms", pairNames[pair], switched)
                << int(pair) << noLightning << (qint64(1) << 24) / 200 + 1;
        }
    }
}

// Over twenty seconds of the animation, every fifth of a second in which the reference
// draws a bolt: with "iNoLightning" true no frame has one, and the picture is the clouds of
// the reference alone; with it false, set as such, the picture is the reference's.
void tst_Shader::lightningSwitch()
{
    QFETCH(int, pair);
    QFETCH(bool, noLightning);
    QFETCH(qint64, firstFifth);
    const QSize size(160, 90);
    int bolts = 0;
    for (qint64 k = firstFifth; k < firstFifth + 100; ++k) {
        const qint64 ms = 200 * k + 100;
        const float time = shaderTime(ms);
        const Picture withBolt = reference.render(size, time);
        if (!showsBolt(withBolt))
            continue;
        ++bolts;
        const Picture expected = noLightning ? cloudsOnly.render(size, time) : withBolt;
        QVERIFY2(showsBolt(expected) != noLightning, qPrintable(QStringLiteral("%1 ms: the expected picture").arg(ms)));
        const Picture drawn = placed[pair].render(size, time, {size, QPoint(), noLightning});
        QVERIFY2(showsBolt(drawn) != noLightning, qPrintable(QStringLiteral("%1 ms: %2").arg(ms).arg(noLightning ? "a bolt drawn" : "no bolt drawn")));
        const QString difference = pictureDifference(drawn, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 ms: %2").arg(ms).arg(difference)));
    }
    QVERIFY2(bolts >= 25, qPrintable(QStringLiteral("%1 fifths with a bolt").arg(bolts)));
}

void tst_Shader::addLongRunRows()
{
    QTest::addColumn<qint64>("watched");
    QTest::newRow("1 min") << minute;
    QTest::newRow("an hour less 200 s: the oldest times") << hour - 200 * 1000;
    QTest::newRow("40 h") << 40 * hour;
    QTest::newRow("7 days") << 7 * day;
    QTest::newRow("365 days") << 365 * day;
}

// The share of the pictures with a bolt over 1000 fifths of a second from `watched` on.
double tst_Shader::boltShare(qint64 watched)
{
    int pictures = 0;
    int bolts = 0;
    for (qint64 k = 0; k < 1000; ++k) {
        for (const float time : timesDrawnAt(watched + 200 * k + 100)) {
            ++pictures;
            bolts += showsBolt(renderer.render(QSize(16, 16), time)) ? 1 : 0;
        }
    }
    return double(bolts) / double(pictures);
}

void tst_Shader::boltShareAfterLongRuns_data()
{
    addLongRunRows();
}

// Watched without a pause for minutes or for a year, the bolt comes in as many fifths of a
// second as at the start. Two runs of 1000 fifths with a share near 0.4 differ by about
// 0.02 (one standard deviation) by chance alone.
void tst_Shader::boltShareAfterLongRuns()
{
    QFETCH(qint64, watched);
    if (startBoltShare < 0.0)
        startBoltShare = boltShare(0);
    const double share = boltShare(watched);
    qInfo("fifths with a bolt: %.3f from the start, %.3f from %lld ms", startBoltShare, share, watched);
    QVERIFY2(startBoltShare > 0.25 && startBoltShare < 0.55, qPrintable(QString::number(startBoltShare)));
    QVERIFY2(std::fabs(share - startBoltShare) <= 0.08, qPrintable(QStringLiteral("%1 against %2 at the start").arg(share).arg(startBoltShare)));
}

void tst_Shader::cloudsAfterLongRuns_data()
{
    addLongRunRows();
}

// Watched without a pause for minutes or for a year, the clouds look as at the start: as
// bright, as varied and as finely detailed, over 32 pictures 7.7 s apart (the drift moves
// the clouds by several of their largest cells in that time) at two of this suite's sizes.
// Clouds 400 s apart differ in brightness and spread by up to a fifth by chance; the
// finest detail hardly varies. Without the bolt.
void tst_Shader::cloudsAfterLongRuns()
{
    QFETCH(qint64, watched);
    for (const QSize size : {QSize(160, 90), QSize(96, 65)}) {
        const auto look = [&](qint64 from) {
            QVector<Picture> pictures;
            for (qint64 j = 0; j < 32; ++j) {
                for (const float time : timesDrawnAt(from + 7700 * j))
                    pictures << placed[Shipped].render(size, time, {size, QPoint(), true});
            }
            return cloudLook(pictures);
        };
        const CloudLook start = look(0);
        const CloudLook later = look(watched);
        qInfo("%dx%d clouds, mean, spread, detail: %.4f, %.4f, %.4f from the start; %.4f, %.4f, %.4f from %lld ms",
              size.width(), size.height(), start.mean, start.spread, start.detail, later.mean, later.spread, later.detail, watched);
        QVERIFY2(std::fabs(later.mean - start.mean) <= 0.25 * start.mean, "brightness");
        QVERIFY2(std::fabs(later.spread - start.spread) <= 0.25 * start.spread, "spread");
        QVERIFY2(std::fabs(later.detail - start.detail) <= 0.1 * start.detail, "finest detail");
    }
}

void tst_Shader::scaledUpPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<double>("scale");
    const QVector<PictureTime> times = pictureTimes();
    QCOMPARE(times.size(), 7);
    const QVector<QPair<QByteArray, QSize>> views = {
        {"odd height", QSize(321, 181)},
        {"full HD", QSize(1920, 1080)},
    };
    for (const auto &view : views) {
        for (const PictureTime &time : times) {
            for (const double scale : {0.875, 0.75, 0.625, 0.5}) {
                QTest::addRow("%s %dx%d, %s, %lld ms, scale %g", view.first.constData(), view.second.width(),
                              view.second.height(), time.name.constData(), time.ms, scale)
                    << view.second << time.ms << scale;
            }
        }
    }
}

// The picture a slow driver gets, drawn at each scale the widget may choose and scaled up by
// the widget's own code, against the picture at full size at the same moment: the same sky,
// softer. A picture scaled up without filtering, shifted or not covering the view falls below
// the floor.
void tst_Shader::scaledUpPicture()
{
    QFETCH(QSize, size);
    QFETCH(qint64, ms);
    QFETCH(double, scale);
    const float time = shaderTime(ms);
    const Picture full = renderer.render(size, time);
    const Picture scaled = renderer.renderScaled(size, time, scale);
    const auto brightness = [](const Picture &picture) {
        QVector<float> values(picture.width * picture.height);
        for (int i = 0; i < values.size(); ++i) {
            const float *pixel = picture.rgba.constData() + 4 * i;
            values[i] = std::clamp(luminance(pixel[0], pixel[1], pixel[2]), 0.0f, 1.0f);
        }
        return values;
    };
    const double similarity = ssim(brightness(scaled), brightness(full), size.width(), size.height());
    qInfo("SSIM %.4f", similarity);
    QVERIFY2(similarity >= scaledSkyFloor, qPrintable(QStringLiteral("SSIM %1").arg(similarity, 0, 'f', 4)));
}

// The real widget on screen, saved for a human to look at.
void tst_Shader::widgetPicture()
{
    QtNivora widget(nullptr, Qt::WindowFlags());
    widget.resize(640, 361);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QImage image;
    QTRY_VERIFY_WITH_TIMEOUT((image = widget.grabFramebuffer(), !image.isNull() && image.pixel(0, 0) != image.pixel(0, 300)), 10000);
    QCOMPARE(image.size(), widget.size() * widget.devicePixelRatioF());
    const QString path = QDir::temp().filePath(QStringLiteral("nivora-sky.png"));
    QVERIFY(image.save(path));
    qInfo("picture of the widget: %s", qPrintable(path));
}

void tst_Shader::samplesChangeNothing_data()
{
    sameAsReferencePicture_data();
}

// The widget draws without samples because they change nothing: its one square covers every
// sample of every pixel, and all of a pixel's samples take the colour of its one fragment.
// The widget with 4 samples, resolved by Qt, shows the same picture pixel for pixel at the
// same-picture test's times and sizes.
void tst_Shader::samplesChangeNothing()
{
    QFETCH(QSize, size);
    QFETCH(qint64, ms);
    PinnedNivora plain(0, size);
    PinnedNivora sampled(4, size);
    QVERIFY(showPair(plain, sampled));
    sampled.makeCurrent();
    GLint samples = 0;
    sampled.context()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
    sampled.doneCurrent();
    QCOMPARE(samples, 4);
    // A window system may keep a window of the screen's size off its task bar (Wine makes
    // 1920x1080 into 1920x1065): both widgets then have that size, which serves as well.
    QCOMPARE(plain.size(), sampled.size());
    const QImage expected = sampled.pictureAt(ms);
    QCOMPARE(expected.size(), sampled.size() * sampled.devicePixelRatioF());
    const QString difference = imageDifference(plain.pictureAt(ms), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void tst_Shader::samplesChangeNothingOverTime_data()
{
    sameAsReferenceOverTime_data();
}

// The same over the twenty seconds of the same-picture test, one frame per fifth.
void tst_Shader::samplesChangeNothingOverTime()
{
    QFETCH(qint64, firstFifth);
    PinnedNivora plain(0, QSize(160, 90));
    PinnedNivora sampled(4, QSize(160, 90));
    QVERIFY(showPair(plain, sampled));
    for (qint64 k = firstFifth; k < firstFifth + 100; ++k) {
        const qint64 ms = 200 * k + 100;
        const QString difference = imageDifference(plain.pictureAt(ms), sampled.pictureAt(ms));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1 ms: %2").arg(ms).arg(difference)));
    }
}

NIVORA_TEST_MAIN(tst_Shader)
#include "tst_shader.moc"
