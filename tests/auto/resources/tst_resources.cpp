#include "nivoratest.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QResource>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How far two pictures of the same size lie apart: the largest difference of any channel
// (alpha included) at any pixel, premultiplied so that the colour of a pixel that is all
// but transparent counts for as little as it shows.
int largestChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = lineA[x];
            const QRgb q = lineB[x];
            largest = qMax(largest, qMax(qMax(qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q))),
                                         qMax(qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q)))));
        }
    }
    return largest;
}

} // namespace

class tst_Resources : public QObject
{
    Q_OBJECT

private slots:
    void storedUncompressed_data();
    void storedUncompressed();
    void shaderSources_data();
    void shaderSources();
    void pngHeader_data();
    void pngHeader();
    void iconsDrawnByTool();
};

void tst_Resources::storedUncompressed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source"); // below the source tree's resources/
    QTest::newRow("vertex shader") << QStringLiteral(":/shader/vertex.glsl") << QStringLiteral("shader/vertex.glsl");
    QTest::newRow("fragment shader") << QStringLiteral(":/shader/fragment.glsl") << QStringLiteral("shader/fragment.glsl");
    QTest::newRow("reference vertex shader") << QStringLiteral(":/shader/reference/vertex.glsl") << QStringLiteral("shader/reference/vertex.glsl");
    QTest::newRow("reference fragment shader") << QStringLiteral(":/shader/reference/fragment.glsl") << QStringLiteral("shader/reference/fragment.glsl");
    QTest::newRow("fallback fragment shader") << QStringLiteral(":/shader/fallback/fragment.glsl") << QStringLiteral("shader/fallback/fragment.glsl");
    QTest::newRow("Qt icon") << QStringLiteral(":/icon/qt.png") << QStringLiteral("icon/qt.png");
    QTest::newRow("font icon") << QStringLiteral(":/icon/font.png") << QStringLiteral("icon/font.png");
}

// Registered before main, stored byte for byte as the files in the source tree.
void tst_Resources::storedUncompressed()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    const QResource resource(path);
    QVERIFY(resource.isValid());
    QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
    const QByteArray stored(reinterpret_cast<const char *>(resource.data()), int(resource.size()));
    const QByteArray original = contentOf(qEnvironmentVariable("NIVORA_SOURCE_DIR") + QStringLiteral("/resources/") + source);
    QVERIFY(!original.isEmpty());
    QCOMPARE(stored, original);
}

void tst_Resources::shaderSources_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("vertex") << QStringLiteral(":/shader/vertex.glsl");
    QTest::newRow("fragment") << QStringLiteral(":/shader/fragment.glsl");
    QTest::newRow("reference vertex") << QStringLiteral(":/shader/reference/vertex.glsl");
    QTest::newRow("reference fragment") << QStringLiteral(":/shader/reference/fragment.glsl");
    QTest::newRow("fallback fragment") << QStringLiteral(":/shader/fallback/fragment.glsl");
}

// ASCII with CR LF line ends and no version directive (a compatibility context takes
// the source as GLSL 1.10).
void tst_Resources::shaderSources()
{
    QFETCH(QString, path);
    const QByteArray source = contentOf(path);
    QVERIFY(source.contains("void main()"));
    QVERIFY(source.endsWith("\r\n"));
    for (int i = 0; i < source.size(); ++i) {
        const char c = source.at(i);
        QVERIFY2(uchar(c) < 0x80, qPrintable(QStringLiteral("byte %1 is not ASCII").arg(i)));
        if (c == '\n')
            QVERIFY2(i > 0 && source.at(i - 1) == '\r', qPrintable(QStringLiteral("bare LF at %1").arg(i)));
        if (c == '\r')
            QVERIFY2(i + 1 < source.size() && source.at(i + 1) == '\n', qPrintable(QStringLiteral("bare CR at %1").arg(i)));
    }
    QVERIFY(!source.contains("#version"));
}

void tst_Resources::pngHeader_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::newRow("Qt icon") << QStringLiteral(":/icon/qt.png") << 600;
    QTest::newRow("font icon") << QStringLiteral(":/icon/font.png") << 64;
}

// The signature, then the IHDR chunk: width, height, bit depth, colour type, compression,
// filter, interlace.
void tst_Resources::pngHeader()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    const QByteArray png = contentOf(path);
    QVERIFY(png.size() > 33);
    QCOMPARE(png.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    QCOMPARE(qFromBigEndian<quint32>(png.constData() + 8), 13u);
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    QCOMPARE(qFromBigEndian<quint32>(png.constData() + 16), quint32(size));
    QCOMPARE(qFromBigEndian<quint32>(png.constData() + 20), quint32(size));
    QCOMPARE(int(png.at(24)), 8); // bits per channel
    QCOMPARE(int(png.at(25)), 6); // RGBA
    QCOMPARE(int(png.at(28)), 0); // not interlaced

    QImage image;
    QVERIFY(image.loadFromData(png, "PNG"));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
}

// The tool draws the stored icons again. Antialiased edges come out a step apart on
// processors whose painting code paths differ, so the pictures are compared pixel by pixel
// with that much room; a shape drawn elsewhere, even by a tenth of a pixel, moves its edge
// pixels by many steps.
void tst_Resources::iconsDrawnByTool()
{
    QTemporaryDir output;
    QVERIFY(output.isValid());
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral(NIVORA_MAKEICONS), {output.path()});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const int allowed = 3;
    for (const QString &name : {QStringLiteral("qt.png"), QStringLiteral("font.png")}) {
        const QImage drawn = QImage(output.filePath(name)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage stored = QImage(QStringLiteral(":/icon/") + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!drawn.isNull());
        QVERIFY(!stored.isNull());
        QCOMPARE(drawn.size(), stored.size());
        const int difference = largestChannelDifference(drawn, stored);
        QVERIFY2(difference <= allowed,
                 qPrintable(QStringLiteral("%1: a channel differs by %2 steps").arg(name).arg(difference)));
    }
}

NIVORA_TEST_MAIN(tst_Resources)
#include "tst_resources.moc"
