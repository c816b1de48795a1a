// Measures what Nivora costs. Usually run through scripts/bench.sh, which starts a private
// X server and prints the table; each command prints its own rows:
//
//   nivora_bench frame [--quick] [--no-composed] [WxH...]  ms per frame: render widget against a bare GL window
//   nivora_bench memory [FRAMES]     resident memory over many frames
//   nivora_bench idle [SECONDS]      processor time while the widgets are hidden or covered
//   nivora_bench launch [REPS]       start-up, exit on a key press and peak memory of the program
//   nivora_bench peak [REPS]         peak memory of /s on the screen against the bare program
//   nivora_bench shader [--quick]    ms per frame: the shipped shaders against the reference shaders
//   nivora_bench fps [REPS]          frames per second of /s against the bare reference program
//   nivora_bench bare [SECONDS [shipped [plain [SCALE [INTERVAL_MS]]]]]  the bare program itself
//                                    (started by fps and launch); plain: without samples; SCALE:
//                                    drawn that much smaller and scaled up; INTERVAL_MS: a frame at
//                                    most that often
//   nivora_bench rate [SECONDS [REPS]]  processor time and frames per second of /s --fps 40, 20, 10
#include "app/qtapplication.h"
#include "fpsbench.h"
#include "framecost.h"
#include "idlebench.h"
#include "launchbench.h"
#include "memorybench.h"
#include "ratebench.h"
#include "shadercost.h"

#include <QTextStream>

int main(int argc, char **argv)
{
    // The launch measurements spawn the program and need no GUI of their own.
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const QByteArray argument = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    if (command == "launch")
        return bench::runLaunch(argument.isEmpty() ? 5 : argument.toInt()) ? 0 : 1;
    if (command == "peak")
        return bench::runPeak(argument.isEmpty() ? 3 : argument.toInt()) ? 0 : 1;

    QtApplication app(argc, argv);
    bool ok = false;
    if (command == "frame") {
        bench::FrameCostOptions options;
        const QVector<QSize> all = {QSize(340, 192), QSize(640, 480), QSize(1920, 1080)};
        const QVector<int> frames = {20, 10, 3};
        bool quick = false;
        for (int i = 2; i < argc; ++i) {
            const QByteArray arg(argv[i]);
            quick = quick || arg == "--quick";
            if (arg == "--no-composed")
                options.composedFloor = false;
            const int index = all.indexOf(QSize(arg.split('x').value(0).toInt(), arg.split('x').value(1).toInt()));
            if (index >= 0) {
                options.sizes << all.at(index);
                options.framesPerKind << frames.at(index);
            }
        }
        if (options.sizes.isEmpty()) {
            options.sizes = all;
            options.framesPerKind = frames;
        }
        options.repetitions = quick ? 3 : 5;
        if (quick) {
            for (int &n : options.framesPerKind)
                n = qMax(2, n / 4);
        }
        ok = bench::runFrameCost(options);
    } else if (command == "memory") {
        ok = bench::runMemory(QSize(128, 72), argument.isEmpty() ? 20000 : argument.toInt());
    } else if (command == "shader") {
        ok = bench::runShaderCost(argument == "--quick");
    } else if (command == "fps") {
        ok = bench::runFps(argument.isEmpty() ? 3 : argument.toInt(), 4.0, 14.0);
    } else if (command == "bare") {
        return bench::runBare(argument.isEmpty() ? 60 : argument.toInt(), argc > 3 && qstrcmp(argv[3], "shipped") == 0,
                              argc > 4 && qstrcmp(argv[4], "plain") == 0 ? 0 : 4, argc > 5 ? QByteArray(argv[5]).toDouble() : 1.0,
                              argc > 6 ? QByteArray(argv[6]).toInt() : 0);
    } else if (command == "rate") {
        ok = bench::runRate(argument.isEmpty() ? 10 : argument.toInt(), 4, argc > 3 ? QByteArray(argv[3]).toInt() : 3);
    } else if (command == "idle") {
        ok = bench::runIdle(QSize(1920, 1080), argument.isEmpty() ? 5 : argument.toInt());
    } else {
        QTextStream(stderr) << "usage: nivora_bench frame [--quick] [--no-composed] [WxH...] | memory [FRAMES] | idle [SECONDS] | launch [REPS]"
                                  " | peak [REPS]"
                                  " | shader [--quick] | fps [REPS] | bare [SECONDS [shipped [plain [SCALE [INTERVAL_MS]]]]] | rate [SECONDS [REPS]]\n";
        return 2;
    }
    return ok ? 0 : 1;
}
