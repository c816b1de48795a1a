#ifndef NIVORA_TESTS_HUDCOUNT_H
#define NIVORA_TESTS_HUDCOUNT_H

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Mesa's head-up display counts the frames a program presents at its buffer swaps: with
// these variables it writes one figure a second to the file "fps" in `dir`, drawing nothing.
// Mesa's display keeps a megabyte to the end of the process, which a sanitizer build's leak
// check would call a leak; that check is off for such runs alone.
inline QStringList hudEnvironment(const QString &dir)
{
    QStringList environment{QStringLiteral("GALLIUM_HUD=fps"), QStringLiteral("GALLIUM_HUD_VISIBLE=false"),
                            QStringLiteral("GALLIUM_HUD_PERIOD=1"), QStringLiteral("GALLIUM_HUD_DUMP_DIR=") + dir};
    if (qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        environment << QStringLiteral("ASAN_OPTIONS=%1:detect_leaks=0").arg(qEnvironmentVariable("ASAN_OPTIONS"));
    return environment;
}

// The figures Mesa wrote to `dir`, one a second from the first frame; Mesa writes them when
// the program's contexts go, so read them after the program ended. Empty without a file.
inline QVector<double> hudRates(const QString &dir)
{
    QFile file(QDir(dir).filePath(QStringLiteral("fps")));
    QVector<double> rates;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rates;
    while (!file.atEnd())
        rates.append(file.readLine().trimmed().toDouble());
    return rates;
}

#endif
