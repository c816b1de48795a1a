#include "platform/sysinfotext.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Plain number placeholders: QString::arg(double) uses the C locale unless the
// placeholder asks for the locale with %L, so the decimal point never changes.
QString twoDecimals(const QString &pattern, double value)
{
    return pattern.arg(value, 0, 'f', 2, QLatin1Char(' '));
}

// A non-negative decimal number rounded to the nearest integer; 0 when it is not one or
// it does not fit.
int roundedPositive(double value, bool ok)
{
    if (!ok || !(value > 0.0) || value >= double(std::numeric_limits<int>::max()))
        return 0;
    return int(std::lround(value));
}

} // namespace

QString memoryText(quint64 installedKilobytes, quint64 usableBytes)
{
    return memoryText(QStringLiteral("%1 GB (Usable %2 GB)"), installedKilobytes, usableBytes);
}

QString memoryText(const QString &pattern, quint64 installedKilobytes, quint64 usableBytes)
{
    const QString installed = twoDecimals(pattern, double(installedKilobytes) * 9.5367431640625e-07);
    return twoDecimals(installed, double(usableBytes) * 9.313225746154785e-10);
}

QString clockText(int megahertz)
{
    return twoDecimals(QStringLiteral("%1 GHz"), double(megahertz) * 0.001).trimmed();
}

QString brandString(const CpuidBrandLeaves &leaves)
{
    char buffer[64] = {};
    const quint32 highest = leaves[0].eax;
    if (highest >= 0x80000000u) {
        for (int part = 0; part < 3; ++part) {
            if (0x80000002u + quint32(part) > highest)
                break;
            const CpuidRegisters &r = leaves[size_t(part) + 1];
            const quint32 registers[4] = {r.eax, r.ebx, r.ecx, r.edx};
            for (int i = 0; i < 4; ++i)
                for (int byte = 0; byte < 4; ++byte)
                    buffer[part * 16 + i * 4 + byte] = char((registers[i] >> (8 * byte)) & 0xffu);
        }
    }
    // At most 48 of the 64 bytes are written, so the text always ends in a zero byte.
    return QString::fromUtf8(buffer, int(qstrnlen(buffer, sizeof buffer))).trimmed();
}

QDate buildDateFromText(const QString &text)
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
        QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
        QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
        QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};

    // Split on blanks and skip the empty part that a single-digit day's padding leaves.
    const QStringList parts = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return QDate();
    const int month = months.indexOf(parts.at(0).toLower()) + 1;
    const int day = parts.at(1).toInt(nullptr, 10);
    const int year = parts.at(2).toInt(nullptr, 10);
    return QDate(year, month, day);
}

QString buildDateText(const QString &text, const QLocale &locale)
{
    const QDate date = buildDateFromText(text);
    return date.isValid() ? locale.toString(date, QLocale::LongFormat) : QString();
}

QString machineIdText(const QByteArray &id)
{
    const int end = id.indexOf('\0');
    return QString::fromUtf8(end < 0 ? id : id.left(end));
}

QString languageStandardText(long value)
{
    switch (value) {
    case 199711L: return QStringLiteral("C++98");
    case 201103L: return QStringLiteral("C++11");
    case 201402L: return QStringLiteral("C++14");
    case 201703L: return QStringLiteral("C++17");
    case 202002L: return QStringLiteral("C++20");
    case 202302L: return QStringLiteral("C++23");
    default: return QStringLiteral("C++ (%1)").arg(value);
    }
}

int kilohertzTextToMegahertz(const QByteArray &text)
{
    bool ok = false;
    const qulonglong kilohertz = text.trimmed().toULongLong(&ok, 10);
    return roundedPositive(double(kilohertz) / 1000.0, ok);
}

int cpuinfoMegahertz(const QByteArray &cpuinfo)
{
    const QList<QByteArray> lines = cpuinfo.split('\n');
    for (const QByteArray &line : lines) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != "cpu MHz")
            continue;
        bool ok = false;
        const double megahertz = line.mid(colon + 1).trimmed().toDouble(&ok);
        return roundedPositive(megahertz, ok);
    }
    return 0;
}

quint64 memoryBlocksKilobytes(const QByteArray &blockSizeText, int blockCount)
{
    bool ok = false;
    const qulonglong blockSize = blockSizeText.trimmed().toULongLong(&ok, 16);
    if (!ok || blockCount <= 0)
        return 0;
    const quint64 blockKilobytes = blockSize / 1024;
    // Saturate rather than wrap on absurd input.
    if (blockKilobytes != 0 && quint64(blockCount) > std::numeric_limits<quint64>::max() / blockKilobytes)
        return std::numeric_limits<quint64>::max();
    return blockKilobytes * quint64(blockCount);
}

} // namespace platform
