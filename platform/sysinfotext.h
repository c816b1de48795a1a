#ifndef NIVORA_PLATFORM_SYSINFOTEXT_H
#define NIVORA_PLATFORM_SYSINFOTEXT_H

#include <QtGlobal>

#include <array>

class QByteArray;
class QDate;
class QLocale;
class QString;

// The machine summary of the about dialog as text. Every function here is pure: it takes
// what the OS reported and formats it, with no OS call, no global state and no locale
// other than the one it is given.
namespace platform {

// The four result registers of one CPUID leaf.
struct CpuidRegisters
{
    quint32 eax = 0;
    quint32 ebx = 0;
    quint32 ecx = 0;
    quint32 edx = 0;
};

// Leaf 0x80000000 (its EAX is the highest extended leaf), then 0x80000002, 0x80000003
// and 0x80000004, the three parts of the brand string.
using CpuidBrandLeaves = std::array<CpuidRegisters, 4>;

// "%1 GB (Usable %2 GB)": installed kilobytes and usable bytes in units of 2^30 bytes,
// two decimals, always with a decimal point.
// 16777216 KB and 17037082624 bytes give "16.00 GB (Usable 15.87 GB)".
QString memoryText(quint64 installedKilobytes, quint64 usableBytes);
// The same in another wording of the pattern (the about dialog's translated one): %1 the
// installed, %2 the usable amount, with the same numbers.
QString memoryText(const QString &pattern, quint64 installedKilobytes, quint64 usableBytes);

// "%1 GHz" from a clock in megahertz, two decimals: 3192 gives "3.19 GHz", 0 "0.00 GHz".
QString clockText(int megahertz);

// The processor's brand string: the registers of the brand leaves that the highest
// extended leaf admits, as little-endian bytes up to the first zero byte, UTF-8,
// trimmed. Empty when the processor has no brand leaves.
QString brandString(const CpuidBrandLeaves &leaves);

// The date in a build-date text such as "Jul 30 2022" or "Jan  5 2023" (English month
// abbreviation in any letter case, day, year, separated by blanks). Invalid when the
// month is unknown, a number does not convert or the three do not form a date.
QDate buildDateFromText(const QString &text);

// The build date in the locale's long date format; empty when there is no date.
QString buildDateText(const QString &text, const QLocale &locale);

// The machine identifier as text: UTF-8 up to the first zero byte or the end.
QString machineIdText(const QByteArray &id);

// The language standard from the value of __cplusplus (or MSVC's _MSVC_LANG):
// 201703 gives "C++17". An unknown value is shown as "C++ (" value ")".
QString languageStandardText(long value);

// Parsers for the Linux sources of the same facts; they live here so that they can be
// tested and fuzzed without the files.

// A clock in kilohertz as sysfs cpufreq files give it ("3192000\n"), in megahertz,
// rounded; 0 when the text is not a positive number.
int kilohertzTextToMegahertz(const QByteArray &text);

// The first "cpu MHz" line of /proc/cpuinfo ("cpu MHz\t\t: 3192.011"), rounded; 0 when
// there is none or it is not a positive number.
int cpuinfoMegahertz(const QByteArray &cpuinfo);

// The memory block size of /sys/devices/system/memory/block_size_bytes (hexadecimal,
// "8000000\n") times the number of blocks; 0 when the size does not parse. In kilobytes.
quint64 memoryBlocksKilobytes(const QByteArray &blockSizeText, int blockCount);

} // namespace platform

#endif
