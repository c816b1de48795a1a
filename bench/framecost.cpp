#include "framecost.h"

#include "benchstats.h"
#include "floorwindow.h"
#include "render/shadertime.h"
#include "timednivora.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QTextStream>
#include <QWindow>

#include <cmath>

namespace bench {

namespace {

enum Kind { NoBolt = 0, Bolt = 1 };

// Which fifths of a second of shader time show a bolt, asked of the GPU once per fifth.
class BoltTable
{
public:
    explicit BoltTable(FloorWindow *probe) : window(probe) {}

    bool fifthHasBolt(qint64 fifth)
    {
        auto it = known.constFind(fifth);
        if (it != known.constEnd())
            return it.value();
        const bool bolt = window->hasBolt(shaderTime(fifth * 200 + 100));
        known.insert(fifth, bolt);
        return bolt;
    }

    // The fifth a shader clock reading of ms milliseconds falls in, or -1 when the reading is
    // within a millisecond of a change of fifth (the frame is then not classified).
    static qint64 fifthOf(qint64 ms)
    {
        const auto fifth = [](qint64 m) { return qint64(std::floor(5.0f * shaderTime(m))); };
        const qint64 k = fifth(ms);
        return (fifth(ms - 1) == k && fifth(ms + 1) == k) ? k : -1;
    }

private:
    FloorWindow *window;
    QHash<qint64, bool> known;
};

struct Pair
{
    double widgetMs;
    double floorMs;
    double composedMs;
    double widgetCpuMs;
    double floorCpuMs;
};

QString fmt(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

bool runFrameCost(const FrameCostOptions &options)
{
    QTextStream err(stderr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (int s = 0; s < options.sizes.size(); ++s) {
        const QSize size = options.sizes.at(s);
        const int n = options.framesPerKind.value(s, 5);
        const int columns = options.composedFloor ? 3 : 2;
        if (screen.width() < columns * size.width() || screen.height() < size.height()) {
            err << "frame: the screen (" << screen.width() << 'x' << screen.height() << ") must hold " << columns
                << " windows of " << size.width() << 'x' << size.height() << " side by side\n";
            return false;
        }

        // The three windows side by side, none covering another, so each frame is presented
        // in full and no window has to be raised between frames.
        TimedNivora widget;
        if (!widget.showAndInitialize(QRect(QPoint(0, 0), size)))
            return false;
        // The floor draws with the samples the widget draws with.
        const int samples = qMax(0, widget.format().samples());
        FloorWindow floor(size, samples);
        floor.setPosition(size.width(), 0);
        if (!floor.initialize()) {
            err << "floor window: " << floor.error() << '\n';
            return false;
        }
        floor.show();
        QScopedPointer<FloorWindow> composedWindow;
        if (options.composedFloor) {
            composedWindow.reset(new FloorWindow(size, samples, true));
            composedWindow->setPosition(2 * size.width(), 0);
            if (!composedWindow->initialize()) {
                err << "composed window: " << composedWindow->error() << '\n';
                return false;
            }
            composedWindow->show();
        }
        waitUntil([&] { return floor.isExposed() && (!composedWindow || composedWindow->isExposed()); }, 5000);

        BoltTable bolts(&floor);
        // One frame of each path first: shader variants built, buffers allocated.
        widget.paintNow();
        floor.drawFrame(0.05f);
        if (composedWindow)
            composedWindow->drawFrame(0.05f);

        // Each widget frame is paired with frames of the bare window(s) at the very shader
        // time the widget just showed, so both draw the same picture under the same load;
        // the order within a pair alternates.
        QVector<double> widgetMs[2], floorMs[2], composedMs[2], ratio[2], widgetCpu[2], floorCpu[2], cpuRatio[2],
            composedRatio[2];
        for (int rep = 0; rep < options.repetitions; ++rep) {
            QCoreApplication::processEvents();
            QVector<Pair> pairs[2];
            for (int i = 0; i < 60 * n && (pairs[NoBolt].size() < n || pairs[Bolt].size() < n); ++i) {
                Pair pair {0, 0, 0, 0, 0};
                const bool widgetFirst = i % 2 == 0;
                float seconds = 0;
                qint64 fifth = -1;
                auto drawWidget = [&] {
                    const qint64 c0 = processCpuNs();
                    const qint64 t0 = monotonicNs();
                    widget.paintNow();
                    pair.widgetMs = (monotonicNs() - t0) / 1e6;
                    pair.widgetCpuMs = (processCpuNs() - c0) / 1e6;
                    const qint64 ms = (widget.lastPaintNs() - widget.clockStartNs()) / 1000000;
                    seconds = shaderTime(ms);
                    fifth = BoltTable::fifthOf(ms);
                };
                auto drawFloor = [&] {
                    const qint64 c0 = processCpuNs();
                    qint64 t0 = monotonicNs();
                    floor.drawFrame(seconds);
                    pair.floorMs = (monotonicNs() - t0) / 1e6;
                    pair.floorCpuMs = (processCpuNs() - c0) / 1e6;
                    if (composedWindow) {
                        t0 = monotonicNs();
                        composedWindow->drawFrame(seconds);
                        pair.composedMs = (monotonicNs() - t0) / 1e6;
                    }
                };
                if (widgetFirst) {
                    drawWidget();
                    drawFloor();
                } else {
                    // The widget's next shader time is not known beforehand: draw the bare
                    // window at the time it is about to show, then check it did.
                    const qint64 ms = (monotonicNs() - widget.clockStartNs()) / 1000000 + 1;
                    seconds = shaderTime(ms);
                    drawFloor();
                    const float planned = seconds;
                    drawWidget();
                    if (BoltTable::fifthOf(ms) != fifth)
                        fifth = -1; // crossed into another fifth: not the same picture
                    seconds = planned;
                }
                if (fifth < 0)
                    continue;
                const Kind kind = bolts.fifthHasBolt(fifth) ? Bolt : NoBolt;
                if (pairs[kind].size() < n)
                    pairs[kind].append(pair);
            }
            for (int kind : {NoBolt, Bolt}) {
                QVector<double> w, f, f1, r, wc, fc, rc, r1;
                for (const Pair &p : qAsConst(pairs[kind])) {
                    w << p.widgetMs;
                    f << p.floorMs;
                    f1 << p.composedMs;
                    if (p.composedMs > 0)
                        r1 << p.widgetMs / p.composedMs;
                    r << p.widgetMs / p.floorMs;
                    wc << p.widgetCpuMs;
                    fc << p.floorCpuMs;
                    rc << p.widgetCpuMs / p.floorCpuMs;
                }
                if (r.isEmpty())
                    continue;
                widgetMs[kind] << median(w);
                floorMs[kind] << median(f);
                composedMs[kind] << median(f1);
                if (!r1.isEmpty())
                    composedRatio[kind] << median(r1);
                ratio[kind] << median(r);
                widgetCpu[kind] << median(wc);
                floorCpu[kind] << median(fc);
                cpuRatio[kind] << median(rc);
            }
        }

        for (int kind : {NoBolt, Bolt}) {
            const QString what = QStringLiteral("Frame %1x%2, %3")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(kind == Bolt ? QStringLiteral("bolt") : QStringLiteral("no bolt"));
            if (ratio[kind].isEmpty()) {
                printRow(what, QStringLiteral("no frames of this kind"), QStringLiteral("ratio <= 1.05"), QStringLiteral("no data"));
                continue;
            }
            const double r = median(ratio[kind]);
            QString value = QStringLiteral("widget %1 ms, floor %2 ms, ratio %3")
                                .arg(fmt(median(widgetMs[kind])), fmt(median(floorMs[kind])), fmt(r, 3));
            value += QStringLiteral("; CPU widget %1 ms, floor %2 ms, ratio %3")
                         .arg(fmt(median(widgetCpu[kind])), fmt(median(floorCpu[kind])), fmt(median(cpuRatio[kind]), 3));
            if (composedWindow)
                value += QStringLiteral("; floor with the composition passes %1 ms, widget/that %2")
                             .arg(fmt(median(composedMs[kind])), fmt(median(composedRatio[kind]), 3));
            printRow(what, value, QStringLiteral("ratio <= 1.05"), r <= 1.05 ? QStringLiteral("met") : QStringLiteral("MISSED"));
        }
    }
    return true;
}

} // namespace bench
