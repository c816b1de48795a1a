#ifndef NIVORA_TESTS_SWAPCOUNT_H
#define NIVORA_TESTS_SWAPCOUNT_H

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

#include <link.h>

#include <algorithm>
#include <cstring>

// The real program's frames, counted at every buffer swap of its process by the library
// swapcount.cpp preloaded into it: one time a line in `file`, whatever context swapped.

// The path of a dynamic AddressSanitizer runtime in this process, or empty: the program,
// built the same way, refuses to start unless that runtime is the first library loaded, so a
// preload list puts it ahead of everything else.
inline QString dynamicSanitizerRuntime()
{
    QString found;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            const char *name = info->dlpi_name;
            if (name && (std::strstr(name, "libasan.so") || std::strstr(name, "libclang_rt.asan"))) {
                *static_cast<QString *>(data) = QString::fromLocal8Bit(name);
                return 1;
            }
            return 0;
        },
        &found);
    return found;
}

// The environment for the program: the counting library preloaded after whatever is
// preloaded already, and the file it writes to.
inline QStringList swapCountEnvironment(const QString &file)
{
    QStringList preload;
    const QString runtime = dynamicSanitizerRuntime();
    if (!runtime.isEmpty())
        preload << runtime;
    if (!qEnvironmentVariableIsEmpty("LD_PRELOAD"))
        preload << qEnvironmentVariable("LD_PRELOAD");
    preload << QStringLiteral(NIVORA_SWAP_COUNT_LIBRARY);
    return {QStringLiteral("LD_PRELOAD=") + preload.join(QLatin1Char(':')),
            QStringLiteral("NIVORA_SWAP_COUNT_FILE=") + file};
}

// The swaps of each whole second from the first swap in `file` on, up to the last swap.
// Empty without a file or with no whole second.
inline QVector<double> swapRates(const QString &file)
{
    QFile in(file);
    QVector<double> rates;
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return rates;
    QVector<qint64> times;
    while (!in.atEnd()) {
        bool ok = false;
        const qint64 t = in.readLine().trimmed().toLongLong(&ok);
        if (ok)
            times.append(t);
    }
    if (times.isEmpty())
        return rates;
    const qint64 second = 1000000000;
    // Two threads' lines may land out of order.
    const auto range = std::minmax_element(times.cbegin(), times.cend());
    const qint64 first = *range.first;
    rates.fill(0.0, int((*range.second - first) / second));
    for (qint64 t : times) {
        const int index = int((t - first) / second);
        if (index < rates.size())
            rates[index] += 1.0;
    }
    return rates;
}

#endif
