#include "nivoratest.h"

#include "glxpeek.h"
#include "render/qtgeometrysquare.h"

#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The square with its protected state in reach.
class OpenSquare : public QtGeometrySquare
{
public:
    explicit OpenSquare(QOpenGLWidget *owner)
        : QtGeometrySquare(owner)
    {
    }

    qint32 indexCount() const { return count; }
    QOpenGLBuffer &indices() { return *indexBuffer; }
    QOpenGLBuffer &positions() { return *vertexBuffer; }
};

// A geometry whose buffers are created but never filled.
class EmptyGeometry : public QtGeometry
{
public:
    explicit EmptyGeometry(QOpenGLWidget *owner)
        : QtGeometry(owner)
    {
    }

protected:
    void fillBuffers() override {}
};

template <typename T>
QByteArray bytesOf(std::initializer_list<T> values)
{
    return QByteArray(reinterpret_cast<const char *>(values.begin()), int(values.size() * sizeof(T)));
}

QByteArray contentOf(QOpenGLBuffer &buffer)
{
    if (!buffer.bind())
        return QByteArray("(not bound)");
    QByteArray data(buffer.size(), '\0'); // the size of the bound buffer
    const bool read = buffer.read(0, data.data(), data.size());
    buffer.release();
    return read ? data : QByteArray("(unreadable)");
}

GLint usageOf(QOpenGLBuffer &buffer)
{
    GLint usage = 0;
    buffer.bind();
    QOpenGLContext::currentContext()->functions()->glGetBufferParameteriv(
        buffer.type() == QOpenGLBuffer::IndexBuffer ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
    buffer.release();
    return usage;
}

} // namespace

Q_DECLARE_METATYPE(QOpenGLBuffer::Type)

class tst_Geometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void constructedEmpty();
    void buffersHoldTheSquare();
    void secondInitializeUploadsAgain();
    void drawCoversViewport_data();
    void drawCoversViewport();
    void nothingDrawnWithoutData();
    void nothingDrawnWhenBuffersMissing();
    void destroyedInTheWidgetsContext_data();
    void destroyedInTheWidgetsContext();

private:
    // Draws the geometry in plain green (no program: the fixed-function pipeline) over grey
    // and returns the pixels, rows from the bottom.
    QVector<QRgb> drawn(QtGeometry &geometry, QSize size);

    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLContext> context;
    QOpenGLWidget owner; // never shown, so it never has a context of its own
};

void tst_Geometry::initTestCase()
{
    surface.create();
    context.reset(new QOpenGLContext);
    QVERIFY(context->create());
}

void tst_Geometry::init()
{
    QVERIFY(context->makeCurrent(&surface));
}

QVector<QRgb> tst_Geometry::drawn(QtGeometry &geometry, QSize size)
{
    QOpenGLFramebufferObject framebuffer(size);
    framebuffer.bind();
    QOpenGLFunctions *gl = context->functions();
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    geometry.draw();
    QVector<QRgb> pixels(size.width() * size.height());
    gl->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    framebuffer.release();
    for (QRgb &pixel : pixels) {
        const uchar *rgba = reinterpret_cast<const uchar *>(&pixel);
        pixel = qRgba(rgba[0], rgba[1], rgba[2], rgba[3]);
    }
    return pixels;
}

void tst_Geometry::constructedEmpty()
{
    OpenSquare square(&owner);
    QCOMPARE(square.objectName(), QStringLiteral("QtGeometrySquare"));
    QCOMPARE(square.parent(), &owner);
    QCOMPARE(square.indexCount(), 0);
    QCOMPARE(square.indices().type(), QOpenGLBuffer::IndexBuffer);
    QCOMPARE(square.positions().type(), QOpenGLBuffer::VertexBuffer);
    for (QOpenGLBuffer *buffer : {&square.indices(), &square.positions()}) {
        QCOMPARE(buffer->usagePattern(), QOpenGLBuffer::StaticDraw);
        QVERIFY(!buffer->isCreated());
    }
}

void tst_Geometry::buffersHoldTheSquare()
{
    OpenSquare square(&owner);
    square.initialize();
    QCOMPARE(square.indexCount(), 4);
    QCOMPARE(contentOf(square.indices()), bytesOf<quint16>({0, 1, 2, 3}));
    QCOMPARE(contentOf(square.positions()), bytesOf<float>({-1, -1, 0, -1, 1, 0, 1, -1, 0, 1, 1, 0}));
    for (QOpenGLBuffer *buffer : {&square.indices(), &square.positions()})
        QCOMPARE(usageOf(*buffer), GLint(GL_STATIC_DRAW));
}

// The buffer objects stay the same; their data is uploaded again.
void tst_Geometry::secondInitializeUploadsAgain()
{
    OpenSquare square(&owner);
    square.initialize();
    const GLuint ids[2] = {square.indices().bufferId(), square.positions().bufferId()};
    const QByteArray positions = contentOf(square.positions());
    square.positions().bind();
    square.positions().write(0, QByteArray(48, '\x7f').constData(), 48);
    square.positions().release();
    QVERIFY(contentOf(square.positions()) != positions);

    square.initialize();
    QCOMPARE(square.indices().bufferId(), ids[0]);
    QCOMPARE(square.positions().bufferId(), ids[1]);
    QCOMPARE(contentOf(square.positions()), positions);
    QCOMPARE(square.indexCount(), 4);
}

void tst_Geometry::drawCoversViewport_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("square") << QSize(64, 64);
    QTest::newRow("wide, odd") << QSize(201, 33);
    QTest::newRow("tall") << QSize(17, 90);
    QTest::newRow("one pixel") << QSize(1, 1);
}

// Both triangles together cover every pixel, the seam along the diagonal included.
void tst_Geometry::drawCoversViewport()
{
    QFETCH(QSize, size);
    OpenSquare square(&owner);
    square.initialize();
    const QVector<QRgb> pixels = drawn(square, size);
    for (int i = 0; i < pixels.size(); ++i)
        QVERIFY2(pixels.at(i) == qRgba(0, 255, 0, 255), qPrintable(QStringLiteral("pixel %1,%2").arg(i % size.width()).arg(i / size.width())));
    QCOMPARE(context->functions()->glGetError(), GLenum(GL_NO_ERROR));
}

void tst_Geometry::nothingDrawnWithoutData()
{
    OpenSquare fresh(&owner);
    EmptyGeometry empty(&owner);
    empty.initialize();
    for (QtGeometry *geometry : std::initializer_list<QtGeometry *>{&fresh, &empty}) {
        const QVector<QRgb> pixels = drawn(*geometry, QSize(16, 16));
        QVERIFY(std::all_of(pixels.cbegin(), pixels.cend(), [](QRgb pixel) { return pixel == qRgba(128, 128, 128, 255); }));
        QCOMPARE(context->functions()->glGetError(), GLenum(GL_NO_ERROR));
    }
}

// With no context current the buffer objects cannot be created; initialize() does not
// notice, but draw() must not then take the offsets for client memory addresses.
void tst_Geometry::nothingDrawnWhenBuffersMissing()
{
    OpenSquare square(&owner);
    context->doneCurrent();
    square.initialize();
    QVERIFY(!square.positions().isCreated());
    QVERIFY(context->makeCurrent(&surface));
    const QVector<QRgb> pixels = drawn(square, QSize(16, 16));
    QVERIFY(std::all_of(pixels.cbegin(), pixels.cend(), [](QRgb pixel) { return pixel == qRgba(128, 128, 128, 255); }));
}

void tst_Geometry::destroyedInTheWidgetsContext_data()
{
    QTest::addColumn<bool>("initialised");
    QTest::addColumn<bool>("otherCurrent");

    QTest::newRow("never initialised, nothing current") << false << false;
    QTest::newRow("never initialised, another context current") << false << true;
    QTest::newRow("initialised, nothing current") << true << false;
    QTest::newRow("initialised, another context current") << true << true;
}

// Whatever is current when the geometry goes, its buffers are freed in the widget's
// context there and then, and another context keeps its own buffers of the same ids. For
// a widget that never initialised OpenGL there is nothing to free and no call needs a
// context: whatever was current stays current.
void tst_Geometry::destroyedInTheWidgetsContext()
{
    QFETCH(bool, initialised);
    QFETCH(bool, otherCurrent);

    context->doneCurrent();
    QOpenGLWidget widget;
    auto *square = new OpenSquare(&widget);
    QVector<quint32> ids;
    GlxPeek widgetContext;
    if (initialised) {
        widget.resize(64, 64);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QTRY_VERIFY(widget.isValid());
        widget.makeCurrent();
        widgetContext = GlxPeek::current();
        square->initialize();
        ids = {square->indices().bufferId(), square->positions().bufferId()};
        widget.doneCurrent();
        QCOMPARE(widgetContext.buffersAmong(ids), 2);
    }

    // A context of the test's own, not shared with the widget's, whose buffers take the
    // same ids.
    QOpenGLContext other;
    QVERIFY(other.create());
    QVERIFY(other.makeCurrent(&surface));
    QVector<GLuint> otherIds(16);
    QOpenGLFunctions *gl = other.functions();
    gl->glGenBuffers(otherIds.size(), otherIds.data());
    for (const GLuint id : otherIds)
        gl->glBindBuffer(GL_ARRAY_BUFFER, id); // a name becomes a buffer when first bound
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (const quint32 id : ids)
        QVERIFY2(otherIds.contains(id), qPrintable(QStringLiteral("buffer %1 of the widget").arg(id)));
    if (!otherCurrent)
        other.doneCurrent();

    QPointer<QObject> guard(square);
    delete square;
    QVERIFY(guard.isNull());

    if (!initialised) {
        QOpenGLContext *const stillCurrent = otherCurrent ? &other : nullptr;
        QCOMPARE(QOpenGLContext::currentContext(), stillCurrent);
    }
    QVERIFY(other.makeCurrent(&surface));
    for (const GLuint id : otherIds)
        QVERIFY2(gl->glIsBuffer(id), qPrintable(QStringLiteral("buffer %1 of the other context").arg(id)));
    QCOMPARE(gl->glGetError(), GLenum(GL_NO_ERROR));
    other.doneCurrent();
    if (initialised)
        QCOMPARE(widgetContext.buffersAmong(ids), 0);
}

NIVORA_TEST_MAIN(tst_Geometry)
#include "tst_geometry.moc"
