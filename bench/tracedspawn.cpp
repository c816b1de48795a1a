#include "tracedspawn.h"

#include <QVector>

#include <fcntl.h>
#include <spawn.h>

extern char **environ;

namespace bench {

QByteArray benchedProgram()
{
    return qEnvironmentVariableIsSet("NIVORA_BENCH_PROGRAM") ? qgetenv("NIVORA_BENCH_PROGRAM")
                                                            : QByteArray(NIVORA_BENCH_PROGRAM);
}

Baseline baseline()
{
    Baseline b;
    b.program = qgetenv("NIVORA_BENCH_BASELINE_PROGRAM");
    if (!b.program.isEmpty())
        b.name = qEnvironmentVariable("NIVORA_BENCH_BASELINE_NAME", QStringLiteral("before"));
    return b;
}

pid_t spawnTraced(QList<QByteArray> argv, const QByteArray &tracer, const QByteArray &cacheDir,
                  const QByteArray &variable, int writeEnd)
{
    QList<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        const QByteArray entry(*e);
        if (!entry.startsWith("LD_PRELOAD=") && !entry.startsWith("MESA_SHADER_CACHE_DIR=")
            && !entry.startsWith("NIVORA_BENCH_"))
            env << entry;
    }
    env << "LD_PRELOAD=" + tracer << variable + '=' + QByteArray::number(traceDescriptor)
        << "MESA_SHADER_CACHE_DIR=" + cacheDir;
    QVector<char *> envp, args;
    for (QByteArray &entry : env)
        envp << entry.data();
    envp << nullptr;
    for (QByteArray &arg : argv)
        args << arg.data();
    args << nullptr;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, traceDescriptor);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args.at(0), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

} // namespace bench
