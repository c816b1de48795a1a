#ifndef NIVORA_BENCH_TRACEDSPAWN_H
#define NIVORA_BENCH_TRACEDSPAWN_H

#include <QByteArray>
#include <QList>

#include <sys/types.h>

namespace bench {

// Starts argv[0] with the swap trace `tracer` preloaded and Mesa's shader cache in `cacheDir`:
// the environment of this process without its own LD_PRELOAD, MESA_SHADER_CACHE_DIR and
// NIVORA_BENCH_ settings, plus `variable`=3; the child's descriptor 3 is `writeEnd`, its
// standard output and error go to /dev/null. The child's pid, or -1 if it could not start.
pid_t spawnTraced(QList<QByteArray> argv, const QByteArray &tracer, const QByteArray &cacheDir,
                  const QByteArray &variable, int writeEnd);

// The descriptor the child writes its trace to.
constexpr int traceDescriptor = 3;

} // namespace bench

#endif
