#ifndef NIVORA_BENCH_TRACEDSPAWN_H
#define NIVORA_BENCH_TRACEDSPAWN_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/types.h>

namespace bench {

// Starts argv[0] with the swap trace `tracer` preloaded and Mesa's shader cache in `cacheDir`:
// the environment of this process without its own LD_PRELOAD, MESA_SHADER_CACHE_DIR and
// NIVORA_BENCH_ settings, plus `variable`=3; the child's descriptor 3 is `writeEnd`, its
// standard output and error go to /dev/null. The child's pid, or -1 if it could not start.
pid_t spawnTraced(QList<QByteArray> argv, const QByteArray &tracer, const QByteArray &cacheDir,
                  const QByteArray &variable, int writeEnd);

// The program the bench measures: NIVORA_BENCH_PROGRAM, or the one built beside the bench.
QByteArray benchedProgram();

// An earlier build of the program, measured in the same run in turn with it: the program named
// by NIVORA_BENCH_BASELINE_PROGRAM and its name for the tables (NIVORA_BENCH_BASELINE_NAME,
// "before" if unset). Both empty when there is none.
struct Baseline
{
    QByteArray program;
    QString name;
};
Baseline baseline();

// The descriptor the child writes its trace to.
constexpr int traceDescriptor = 3;

} // namespace bench

#endif
