/*
 * Checks two layers: pure functions that turn raw hardware and build data into text or numbers,
 * and queries that read the real machine. The pure ones run from tables, where each _data slot
 * fills typed columns and its partner fetches a row, makes one call and compares, so any machine
 * gives the same answers. The queries have no fixed answer, so they are held against the kernel's
 * own figures on Linux, against each other, or against the form of the result. The default locale
 * is the one piece of state shared between tests, and it is put back after each of them.
 */
#include "platform/sysinfo.h"
#include "platform/sysinfotext.h"

#include <QtTest>

#include <cstring>

using platform::CpuidBrandLeaves;
using platform::CpuidRegisters;

// Qt Test keeps table cells by meta-type, so the brand leaves need this declaration before the
// first addColumn or QFETCH that names them. It has to stand at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(CpuidBrandLeaves)

namespace {

// The brand leaves a processor would report for `brand` (at most 48 bytes), with
// `highest` as the highest extended leaf.
CpuidBrandLeaves leavesFor(const QByteArray &brand, quint32 highest = 0x80000008u)
{
    // Entry 0 carries the highest extended leaf in eax, and entries 1 to 3 carry 16 bytes of the
    // name each, which stand for leaves 0x80000002 to 0x80000004. The name is filled in whatever
    // `highest` says, so a row can offer text that the reader has to ignore.
    CpuidBrandLeaves leaves;
    leaves[0].eax = highest;
    unsigned char bytes[48] = {};
    // A shorter name leaves the zeroed rest as its terminator, while one of exactly 48 bytes has
    // no terminator at all. The limit keeps a longer one from running past the array.
    std::memcpy(bytes, brand.constData(), size_t(qMin(brand.size(), 48)));
    for (int part = 0; part < 3; ++part) {
        quint32 r[4];
        for (int i = 0; i < 4; ++i) {
            const unsigned char *b = bytes + part * 16 + i * 4;
            // The first character goes into the lowest byte, as CPUID delivers it: "AMD " (41 4D
            // 44 20) becomes 0x20444D41. Building it with shifts gives the same value on a
            // big-endian host, where copying the bytes would not.
            r[i] = quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
        }
        leaves[size_t(part) + 1] = CpuidRegisters{r[0], r[1], r[2], r[3]};
    }
    return leaves;
}

} // namespace

class tst_SysInfo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    // Formatting
    void memoryText_data();
    void memoryText();
    void clockText_data();
    void clockText();
    void numbersKeepDecimalPointInAnyLocale();
    void brandString_data();
    void brandString();
    void buildDate_data();
    void buildDate();
    void buildDateFollowsLocale_data();
    void buildDateFollowsLocale();
    void machineIdText_data();
    void machineIdText();
    void languageStandardText_data();
    void languageStandardText();

    // Parsers of the Linux sources
    void kilohertzTextToMegahertz_data();
    void kilohertzTextToMegahertz();
    void cpuinfoMegahertz_data();
    void cpuinfoMegahertz();
    void memoryBlocksKilobytes_data();
    void memoryBlocksKilobytes();

    // The queries on this machine
    void memoryQueries();
    void clockQuery();
    void brandQuery();
};

// Qt Test calls this after each test function and after each data row, also when a check failed
// and left the function early. Without it, a locale set by numbersKeepDecimalPointInAnyLocale
// would stay in force for the tests that follow.
void tst_SysInfo::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void tst_SysInfo::memoryText_data()
{
    QTest::addColumn<quint64>("kilobytes");
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");

    // The two amounts come in different units: installed memory in kilobytes, divided by 2^20, and
    // usable memory in bytes, divided by 2^30. Here 16777216 / 1048576 is 16.00 and 17037082624 /
    // 1073741824 is about 15.867.
    QTest::newRow("16 GiB installed, 15.87 usable")
        << Q_UINT64_C(16777216) << Q_UINT64_C(17037082624) << "16.00 GB (Usable 15.87 GB)";
    QTest::newRow("nothing reported") << Q_UINT64_C(0) << Q_UINT64_C(0) << "0.00 GB (Usable 0.00 GB)";
    // 1.005 GiB is 1053818.88 kB, so 1053819 is the first whole count above the halfway point and
    // has to give 1.01.
    QTest::newRow("third decimal rounds up")
        << Q_UINT64_C(1053819) /* just over 1.005 GiB */ << Q_UINT64_C(536870912) << "1.01 GB (Usable 0.50 GB)";
    QTest::newRow("1 TiB, no grouping")
        << Q_UINT64_C(1073741824) << Q_UINT64_C(1099511627776) << "1024.00 GB (Usable 1024.00 GB)";
    // Both counts are 2^64 - 1, which shows as 2^44 and 2^34 after the division. A step that first
    // turned the kilobytes into bytes in 64 bits would overflow here.
    QTest::newRow("largest counts")
        << Q_UINT64_C(18446744073709551615) << Q_UINT64_C(18446744073709551615)
        << "17592186044416.00 GB (Usable 17179869184.00 GB)";
}

void tst_SysInfo::memoryText()
{
    QFETCH(quint64, kilobytes);
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(platform::memoryText(kilobytes, bytes), text);
}

void tst_SysInfo::clockText_data()
{
    QTest::addColumn<int>("megahertz");
    QTest::addColumn<QString>("text");

    QTest::newRow("3192") << 3192 << "3.19 GHz";
    QTest::newRow("3600") << 3600 << "3.60 GHz";
    QTest::newRow("none") << 0 << "0.00 GHz";
    QTest::newRow("below 1 GHz") << 800 << "0.80 GHz";
    QTest::newRow("rounds up") << 2096 << "2.10 GHz";
    QTest::newRow("four digits of GHz") << 12345678 << "12345.68 GHz";
    // A value between -0.005 and 0 rounds to zero but keeps its sign: -1 MHz is -0.001 GHz. The
    // text is pinned as it comes out, with no clamping to zero.
    QTest::newRow("negative registry value") << -1 << "-0.00 GHz";
}

void tst_SysInfo::clockText()
{
    QFETCH(int, megahertz);
    QFETCH(QString, text);
    QCOMPARE(platform::clockText(megahertz), text);
}

void tst_SysInfo::numbersKeepDecimalPointInAnyLocale()
{
    // German writes a decimal comma, so a formatter that followed the default locale would give
    // "3,19 GHz" here. The 1024.00 case also catches grouping of thousands.
    for (const QLocale::Language language : {QLocale::German, QLocale::French, QLocale::Arabic}) {
        QLocale::setDefault(QLocale(language));
        QCOMPARE(platform::memoryText(Q_UINT64_C(16777216), Q_UINT64_C(17037082624)),
                 QStringLiteral("16.00 GB (Usable 15.87 GB)"));
        QCOMPARE(platform::clockText(3192), QStringLiteral("3.19 GHz"));
        QCOMPARE(platform::memoryText(Q_UINT64_C(1073741824), 0),
                 QStringLiteral("1024.00 GB (Usable 0.00 GB)"));
        // A translated wording, which may name the usable amount first.
        QCOMPARE(platform::memoryText(QStringLiteral("%2 Go utilisable sur %1 Go"), Q_UINT64_C(16777216),
                                      Q_UINT64_C(17037082624)),
                 QStringLiteral("15.87 Go utilisable sur 16.00 Go"));
    }
}

void tst_SysInfo::brandString_data()
{
    QTest::addColumn<CpuidBrandLeaves>("leaves");
    QTest::addColumn<QString>("brand");

    QTest::newRow("plain") << leavesFor("AMD EPYC 7B13 64-Core Processor") << "AMD EPYC 7B13 64-Core Processor";
    QTest::newRow("leading blanks")
        << leavesFor("       Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz")
        << "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
    QTest::newRow("trailing blanks") << leavesFor("Some CPU      ") << "Some CPU";
    QTest::newRow("all 48 bytes used")
        << leavesFor("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv")
        << "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv";
    QTest::newRow("no extended leaves") << leavesFor("Hidden", 0x00000000u) << "";
    // Extended leaves start at 0x80000000. A highest leaf below that means the name registers hold
    // nothing usable, so the name has to come back empty although they are filled.
    QTest::newRow("highest leaf below extended range") << leavesFor("Hidden", 0x7fffffffu) << "";
    QTest::newRow("only 0x80000001") << leavesFor("Hidden", 0x80000001u) << "";
    // The highest leaf decides how many parts count: 0x80000002 admits the first 16 bytes, so
    // "GHIJ" in the second part is dropped. With 0x80000003 in the next row, 32 bytes count.
    QTest::newRow("only the first part")
        << leavesFor("0123456789abcdefGHIJ", 0x80000002u) << "0123456789abcdef";
    QTest::newRow("first two parts")
        << leavesFor("0123456789abcdef0123456789abcdefXYZ", 0x80000003u)
        << "0123456789abcdef0123456789abcdef";
    // The length is given because a QByteArray made from a bare literal would end at the zero byte
    // and "Junk" would never reach the registers: 6 + 1 + 4 = 11.
    QTest::newRow("stops at the first zero byte")
        << leavesFor(QByteArray("Vendor\0Junk", 11)) << "Vendor";
    QTest::newRow("UTF-8") << leavesFor("Proz\xc3\xa9ssor") << QString::fromUtf8("Proz\xc3\xa9ssor");
    QTest::newRow("all zero") << CpuidBrandLeaves() << "";
}

void tst_SysInfo::brandString()
{
    QFETCH(CpuidBrandLeaves, leaves);
    QFETCH(QString, brand);
    QCOMPARE(platform::brandString(leaves), brand);
}

void tst_SysInfo::buildDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    QTest::newRow("Jul 30 2022") << "Jul 30 2022" << QDate(2022, 7, 30);
    // The compiler's __DATE__ pads a one-digit day with a second blank, so a run of blanks has to
    // count as one separator.
    QTest::newRow("single-digit day, two blanks") << "Jan  5 2023" << QDate(2023, 1, 5);
    const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m) {
        const QString text = QStringLiteral("%1 14 2026").arg(QLatin1String(months[m]));
        QTest::newRow(qPrintable(text)) << text << QDate(2026, m + 1, 14);
    }
    QTest::newRow("upper case month") << "DEC 15 2026" << QDate(2026, 12, 15);
    QTest::newRow("surrounding blanks") << "  Feb 28 2024 " << QDate(2024, 2, 28);
    QTest::newRow("leap day") << "Feb 29 2024" << QDate(2024, 2, 29);

    QTest::newRow("unknown month") << "Jux 30 2022" << QDate();
    QTest::newRow("full month name") << "July 30 2022" << QDate();
    // Month names are read as English whatever the locale, since the compiler writes them that
    // way. Locale matters later, when the date is formatted.
    QTest::newRow("German month") << "Mai 30 2022" << QDate();
    QTest::newRow("no leap day") << "Feb 29 2023" << QDate();
    QTest::newRow("day 31 in a 30-day month") << "Apr 31 2022" << QDate();
    QTest::newRow("day 0") << "Jul 0 2022" << QDate();
    QTest::newRow("day not a number") << "Jul xx 2022" << QDate();
    QTest::newRow("year not a number") << "Jul 30 year" << QDate();
    // 0x1e is 30, so a parser that guessed the number base from the prefix would accept this as a
    // valid day.
    QTest::newRow("hexadecimal day") << "Jul 0x1e 2022" << QDate();
    QTest::newRow("two parts") << "Jul 30" << QDate();
    QTest::newRow("one part") << "Jul" << QDate();
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("blanks only") << "   " << QDate();
    QTest::newRow("tabs are not separators") << "Jul\t30\t2022" << QDate();
}

void tst_SysInfo::buildDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(platform::buildDateFromText(text), date);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The expected text comes from QLocale itself, so this checks that the parsed date is passed
    // on in the long format and that a bad date gives an empty string. The exact wording is pinned
    // in buildDateFollowsLocale.
    QCOMPARE(platform::buildDateText(text, english),
             date.isValid() ? english.toString(date, QLocale::LongFormat) : QString());
}

void tst_SysInfo::buildDateFollowsLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::newRow("en_US") << us << "Jul 30 2022" << "Saturday, July 30, 2022";
    QTest::newRow("en_US single digit") << us << "Jan  5 2023" << "Thursday, January 5, 2023";
    QTest::newRow("de_DE") << de << "Jul 30 2022" << "Samstag, 30. Juli 2022";
    // The month is parsed in English and written in German, so "Mar" going in comes out as the
    // full German name. A parser that used the target locale would be at risk on such rows.
    QTest::newRow("de_DE, English month names in") << de << "Mar  3 2021" << QString::fromUtf8("Mittwoch, 3. M\xc3\xa4rz 2021");
    QTest::newRow("invalid in en_US") << us << "Feb 30 2022" << "";
    QTest::newRow("invalid in de_DE") << de << "Foo 1 2022" << "";
}

void tst_SysInfo::buildDateFollowsLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(QString, formatted);
    QCOMPARE(platform::buildDateText(text, locale), formatted);
}

void tst_SysInfo::machineIdText_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray("0123456789abcdef0123456789abcdef") << "0123456789abcdef0123456789abcdef";
    QTest::newRow("cut at the first zero byte") << QByteArray("abc\0def", 7) << "abc";
    QTest::newRow("zero byte first") << QByteArray("\0abc", 4) << "";
    QTest::newRow("empty") << QByteArray() << "";
    // The literal is split because a hex escape takes in every hex digit that follows: the "c" of
    // "chine" would otherwise become part of \xa4.
    QTest::newRow("UTF-8") << QByteArray("m\xc3\xa4" "chine") << QString::fromUtf8("m\xc3\xa4" "chine");
}

void tst_SysInfo::machineIdText()
{
    QFETCH(QByteArray, id);
    QFETCH(QString, text);
    QCOMPARE(platform::machineIdText(id), text);
}

void tst_SysInfo::languageStandardText_data()
{
    QTest::addColumn<long>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("C++98") << 199711L << "C++98";
    QTest::newRow("C++11") << 201103L << "C++11";
    QTest::newRow("C++14") << 201402L << "C++14";
    QTest::newRow("C++17") << 201703L << "C++17";
    QTest::newRow("C++20") << 202002L << "C++20";
    QTest::newRow("C++23") << 202302L << "C++23";
    // A value without a known name is shown as the bare number in brackets.
    QTest::newRow("draft") << 202400L << "C++ (202400)";
    // This row depends on how the test is compiled: it passes when the compiler reports 201703.
    // Building with another standard means changing the expected text here.
    QTest::newRow("this build") << long(__cplusplus) << "C++17";
}

void tst_SysInfo::languageStandardText()
{
    QFETCH(long, value);
    QFETCH(QString, text);
    QCOMPARE(platform::languageStandardText(value), text);
}

void tst_SysInfo::kilohertzTextToMegahertz_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("megahertz");

    QTest::newRow("sysfs line") << QByteArray("3192000\n") << 3192;
    QTest::newRow("rounds") << QByteArray("3400001") << 3400;
    // 2899500 kHz is 2899.5 MHz, and the half goes up to 2900; dividing as integers would give
    // 2899.
    QTest::newRow("rounds up") << QByteArray("2899500") << 2900;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("zero") << QByteArray("0\n") << 0;
    QTest::newRow("negative") << QByteArray("-3192000") << 0;
    QTest::newRow("text") << QByteArray("<unknown>\n") << 0;
    // The number itself fits in 64 bits, but about 10^14 MHz does not fit in an int. The result is
    // 0, as for unreadable text, and not a truncated value.
    QTest::newRow("overflows int") << QByteArray("99999999999999999") << 0;
}

void tst_SysInfo::kilohertzTextToMegahertz()
{
    QFETCH(QByteArray, text);
    QFETCH(int, megahertz);
    QCOMPARE(platform::kilohertzTextToMegahertz(text), megahertz);
}

void tst_SysInfo::cpuinfoMegahertz_data()
{
    QTest::addColumn<QByteArray>("cpuinfo");
    QTest::addColumn<int>("megahertz");

    // The two processors report different clocks, so the row shows that the first one wins:
    // 2199.998 rounds to 2200, and the later 1200.000 plays no part.
    const QByteArray x86 = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
                           "cpu MHz\t\t: 2199.998\ncache size\t: 56320 KB\n\nprocessor\t: 1\ncpu MHz\t\t: 1200.000\n";
    QTest::newRow("first processor") << x86 << 2200;
    QTest::newRow("no cpu MHz line (arm)") << QByteArray("processor\t: 0\nBogoMIPS\t: 48.00\n") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("not a number") << QByteArray("cpu MHz\t: fast\n") << 0;
    QTest::newRow("no colon") << QByteArray("cpu MHz 3000\n") << 0;
    // The key has to match whole. Matching by prefix would take 900 from the first line instead of
    // 3000.4 from the second.
    QTest::newRow("similar key") << QByteArray("cpu MHz dynamic\t: 900\ncpu MHz\t: 3000.4\n") << 3000;
    // This parses as a valid double but is far beyond an int, so the range has to be checked
    // before the conversion; converting it unchecked is undefined behaviour.
    QTest::newRow("huge") << QByteArray("cpu MHz\t: 1e300\n") << 0;
}

void tst_SysInfo::cpuinfoMegahertz()
{
    QFETCH(QByteArray, cpuinfo);
    QFETCH(int, megahertz);
    QCOMPARE(platform::cpuinfoMegahertz(cpuinfo), megahertz);
}

void tst_SysInfo::memoryBlocksKilobytes_data()
{
    QTest::addColumn<QByteArray>("blockSize");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<quint64>("kilobytes");

    // The block size is hexadecimal text without a prefix: 0x8000000 is 134217728 bytes, or 131072
    // kB, and 192 such blocks make 25165824 kB.
    QTest::newRow("128 MiB blocks, 24 GiB") << QByteArray("8000000\n") << 192 << Q_UINT64_C(25165824);
    QTest::newRow("2 GiB blocks") << QByteArray("80000000") << 8 << Q_UINT64_C(16777216);
    QTest::newRow("no blocks") << QByteArray("8000000\n") << 0 << Q_UINT64_C(0);
    QTest::newRow("no size file") << QByteArray() << 192 << Q_UINT64_C(0);
    QTest::newRow("garbage size") << QByteArray("zz\n") << 192 << Q_UINT64_C(0);
    // Even in kilobytes the product, about 1.8 * 10^21, exceeds 64 bits. It stops at the largest
    // quint64 instead of wrapping round to a small, believable amount.
    QTest::newRow("saturates") << QByteArray("ffffffffffffffff") << 100000 << Q_UINT64_C(18446744073709551615);
}

void tst_SysInfo::memoryBlocksKilobytes()
{
    QFETCH(QByteArray, blockSize);
    QFETCH(int, blocks);
    QFETCH(quint64, kilobytes);
    QCOMPARE(platform::memoryBlocksKilobytes(blockSize, blocks), kilobytes);
}

void tst_SysInfo::memoryQueries()
{
    const quint64 usable = platform::usableMemoryBytes();
    const quint64 installed = platform::installedMemoryKilobytes();
    QVERIFY(usable > 0);
    // The units differ, kilobytes against bytes, hence the factor. Installed memory may be larger,
    // because the kernel does not count what is reserved before it takes over.
    QVERIFY2(installed * 1024 >= usable, "installed memory is less than the usable memory");

#ifdef Q_OS_LINUX
    // Usable memory is what the kernel manages: MemTotal.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    QVERIFY(meminfo.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = meminfo.readAll().split('\n');
    quint64 memTotalKilobytes = 0;
    for (const QByteArray &line : lines) {
        // Nine characters is the length of "MemTotal:". What remains looks like "16384000 kB", and
        // the part before the blank is the number. If no line matched, the total would stay 0 and
        // the comparison below would fail, since usable is already known to be above 0.
        if (line.startsWith("MemTotal:"))
            memTotalKilobytes = line.mid(9).trimmed().split(' ').first().toULongLong();
    }
    QCOMPARE(usable, memTotalKilobytes * 1024);
#endif
}

#ifdef Q_OS_LINUX
// The nominal clock read here the plain way: cpufreq's base_frequency, else its
// cpuinfo_max_freq (both in kHz), else the first "cpu MHz" of /proc/cpuinfo; 0 if none.
static int nominalClockFromSystem()
{
    // The order of the names is the order of preference. A file that cannot be opened, or that
    // holds no positive number, passes the turn to the next.
    for (const char *name : {"base_frequency", "cpuinfo_max_freq"}) {
        QFile file(QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/") + QLatin1String(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const qint64 kilohertz = file.readAll().trimmed().toLongLong();
        if (kilohertz > 0)
            return int((kilohertz + 500) / 1000);
    }
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo.open(QIODevice::ReadOnly))
        return 0;
    // With the multiline option ^ and $ match at each line, and match() returns the first hit, so
    // the first processor counts. Since only blanks may stand between the key and the colon, a
    // longer key does not match.
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^cpu MHz\\s*:\\s*([0-9.]+)\\s*$"), QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(cpuinfo.readAll()));
    return line.hasMatch() ? qRound(line.captured(1).toDouble()) : 0;
}
#endif

void tst_SysInfo::clockQuery()
{
#ifdef Q_OS_LINUX
    // Without a cpufreq driver "cpu MHz" can be a measurement that moves between reads
    // (on hardware that counts actual cycles), so the query is made between two reads
    // here, again until nothing moved: then it must have seen that same figure.
    int before = 0;
    int megahertz = 0;
    int after = 0;
    // The attempts follow each other without a pause and end at the first one where all three
    // figures agree. If none of the 20 does, the last three values go to the check below and into
    // its message.
    for (int attempt = 0; attempt < 20; ++attempt) {
        before = nominalClockFromSystem();
        megahertz = platform::nominalClockMegahertz();
        after = nominalClockFromSystem();
        if (before == after && megahertz == before)
            break;
    }
    QVERIFY2(megahertz == before && megahertz == after,
             qPrintable(QStringLiteral("%1 MHz; the system says %2, then %3 MHz").arg(megahertz).arg(before).arg(after)));
#else
    // Without a second source to compare with, 0 is accepted as "not known".
    const int megahertz = platform::nominalClockMegahertz();
    QVERIFY(megahertz >= 0);
#endif
    // Both branches above declare megahertz for this check. The pattern has no place for a minus
    // sign, so a negative clock would fail here too.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d GHz$"))
                .match(platform::clockText(megahertz)).hasMatch());
}

void tst_SysInfo::brandQuery()
{
    const CpuidBrandLeaves leaves = platform::cpuidBrandLeaves();
    const QString brand = platform::brandString(leaves);
    // Hypervisors may report another name to the kernel (/proc/cpuinfo) than to user
    // space, so this checks the form, not the words.
    QCOMPARE(brand, brand.trimmed());
    // Zero bytes or control characters in the name would point to registers joined in the wrong
    // order or read past the end of the text.
    for (const QChar c : brand)
        QVERIFY2(c.isPrint(), qPrintable(brand));
#if defined(Q_PROCESSOR_X86)
    // 0x80000004 is the last of the three name leaves, so from there on the processor offers a
    // complete name and an empty one is an error. Below that, an empty name is allowed.
    if (leaves[0].eax >= 0x80000004u)
        QVERIFY(!brand.isEmpty());
    qDebug("brand string: %s", qPrintable(brand));
#else
    QCOMPARE(brand, QString());
#endif
}

// The guiless main makes a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_SysInfo)

#include "tst_sysinfo.moc"
