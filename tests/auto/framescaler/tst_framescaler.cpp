#include "nivoratest.h"

#include "render/framescaler.h"

#include <QtTest>

// Runs of frames that cost the same, fed one after another.
struct Run
{
    double milliseconds;
    int frames;
};
Q_DECLARE_METATYPE(QVector<Run>)

class tst_FrameScaler : public QObject
{
    Q_OBJECT

private slots:
    void scaleFollowsFrames_data();
    void scaleFollowsFrames();
    void intervalOfFrameRate();
};

void tst_FrameScaler::scaleFollowsFrames_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QVector<Run>>("runs");
    QTest::addColumn<double>("scale");

    // Frames at 1080p on llvmpipe cost about 95 ms; at 800x600 about 20 ms.
    QTest::newRow("fast frames: full size") << 25 << QVector<Run>{{10, 200}} << 1.0;
    QTest::newRow("frames that just keep the cadence: full size") << 25 << QVector<Run>{{25, 200}} << 1.0;
    QTest::newRow("a slow frame now and then: full size") << 25 << QVector<Run>{{10, 5}, {300, 1}, {10, 6}, {300, 2}, {10, 6}} << 1.0;
    QTest::newRow("a little slow: one step") << 25 << QVector<Run>{{26, 8}} << 0.875;
    QTest::newRow("slow: down to frames that fit") << 25 << QVector<Run>{{30, 8}} << 0.75;
    QTest::newRow("very slow: half, no lower") << 25 << QVector<Run>{{95, 8}, {95, 200}} << 0.5;
    QTest::newRow("still slow at a step: further down") << 25 << QVector<Run>{{30, 8}, {30, 8}} << 0.5;
    QTest::newRow("room: back up step by step") << 25 << QVector<Run>{{95, 8}, {5, 24}} << 0.625;
    QTest::newRow("much room: back to full size") << 25 << QVector<Run>{{95, 8}, {5, 200}} << 1.0;
    QTest::newRow("room in two windows of three: stays") << 25 << QVector<Run>{{95, 8}, {5, 16}, {15, 8}, {5, 16}} << 0.5;
    // At 0.5, 15 ms would be 23 ms at 0.625: it would keep the cadence, but without room.
    QTest::newRow("between down and up: stays") << 25 << QVector<Run>{{95, 8}, {15, 400}} << 0.5;
    // 17 ms at 0.75 would be 23 ms at 0.875, just inside the cadence: a step up would soon
    // be followed by a step down.
    QTest::newRow("after a step down: stays") << 25 << QVector<Run>{{30, 8}, {17, 400}} << 0.75;
    QTest::newRow("fewer frames a second: full size") << 200 << QVector<Run>{{95, 200}} << 1.0;
    QTest::newRow("fewer frames a second, still too slow") << 200 << QVector<Run>{{400, 8}} << 0.625;
}

// The scale after the frames, and at every frame on the way one of the steps, never below
// half and never above full size.
void tst_FrameScaler::scaleFollowsFrames()
{
    QFETCH(int, interval);
    QFETCH(QVector<Run>, runs);
    QFETCH(double, scale);
    FrameScaler scaler(interval);
    QCOMPARE(scaler.scale(), 1.0);
    const QVector<double> steps = {1.0, 0.875, 0.75, 0.625, 0.5};
    for (const Run &run : runs) {
        for (int i = 0; i < run.frames; ++i) {
            scaler.addFrame(run.milliseconds);
            QVERIFY2(steps.contains(scaler.scale()), qPrintable(QString::number(scaler.scale())));
        }
    }
    QCOMPARE(scaler.scale(), scale);
}

// A new interval forgets the frames measured against the old one, and keeps the scale.
void tst_FrameScaler::intervalOfFrameRate()
{
    FrameScaler scaler(25);
    for (int i = 0; i < 7; ++i)
        scaler.addFrame(95);
    scaler.setInterval(200);
    scaler.addFrame(95);
    QCOMPARE(scaler.scale(), 1.0);
    for (int i = 0; i < 8; ++i)
        scaler.addFrame(95);
    QCOMPARE(scaler.scale(), 1.0);
    scaler.setInterval(25);
    for (int i = 0; i < 8; ++i)
        scaler.addFrame(95);
    QCOMPARE(scaler.scale(), 0.5);
}

NIVORA_TEST_MAIN(tst_FrameScaler)
#include "tst_framescaler.moc"
