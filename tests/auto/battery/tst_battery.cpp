// The frame rate on battery power: the pure rule; every kind of render window in this
// process, and the real program in full screen, against a stand-in UPower on a private
// system bus, from mains power to battery and back; without UPower, the full rate.
#include "app/qtapplication.h"
#include "dialogs/qtdialogsetting.h"
#include "nivoratest.h"
#include "platform/powersource.h"
#include "render/qtnivora.h"
#include "windows/mainwindow.h"
#include "windows/preview.h"
#include "programrun.h"
#include "standinupower.h"
#include "swapcount.h"
#include "x11probe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

const int startTimeout = 20000;
// The rate chosen for the runs, and what it becomes on battery (the lowest rate): low enough
// that a loaded machine still draws it at 800x600 (seen here with five other builds
// running: 12 to 19 a second when 20 were asked for, 7 to 11 when 14 were).
const int chosenRate = 10;
const int halvedRate = 5;
// On battery a run's rate is held to the halved one only a little above it (the counter's
// rounding at the edges of its periods).
const double halvedBound = halvedRate + 0.5;
// A machine that draws at least this much at the chosen rate tells it clearly from its half;
// a full rate must then reach the second figure, which leaves room for the machine's own
// wobble between stretches of a run.
const double fullRateReach = 1.4 * halvedRate;
const double fullRateFloor = 1.25 * halvedRate;

// The program's frames a second while it runs, counted at its buffer swaps (swapcount.h,
// one figure for each second from the first frame), and the seconds from its first frame on
// at which `steps` are taken. The program ends with SIGTERM when the last step's time is
// over. Empty when nothing was counted.
struct Step {
    int atSecond;
    std::function<void()> action;
};
QVector<double> framesPerSecond(const QStringList &environmentAbove, const QVector<Step> &steps, int endSecond)
{
    QTemporaryDir dir;
    const QString swaps = dir.filePath(QStringLiteral("swaps"));
    {
        const QStringList environment = swapCountEnvironment(swaps) + environmentAbove;
        ProgramRun run({QStringLiteral("/s"), QStringLiteral("--fps"), QString::number(chosenRate)}, QByteArray(),
                       ProgramRun::unset, ProgramRun::Errors::Forwarded, QString(), environment);
        // The first frame: the program's window is there and its picture changes.
        X11Probe probe;
        QElapsedTimer timer;
        timer.start();
        while (probe.viewableWindowsOf(run.pid()).isEmpty() && timer.elapsed() < startTimeout)
            QTest::qWait(20);
        const QRect middle(QGuiApplication::primaryScreen()->geometry().center() - QPoint(40, 30), QSize(80, 60));
        const QByteArray before = probe.grab(middle);
        while (probe.grab(middle) == before && timer.elapsed() < 2 * startTimeout)
            QTest::qWait(10);
        timer.start();
        for (const Step &step : steps) {
            QTest::qWait(std::max<qint64>(0, step.atSecond * 1000 - timer.elapsed()));
            step.action();
        }
        QTest::qWait(std::max<qint64>(0, endSecond * 1000 - timer.elapsed()));
        run.terminate();
        if (!run.endsWithZero())
            return {};
    }
    return swapRates(swaps);
}

// The middle figure of the seconds first..last (of the program's first frame); -1 when the
// count did not reach them.
double middleRate(const QVector<double> &rates, int first, int last)
{
    if (rates.size() <= last)
        return -1;
    QVector<double> part = rates.mid(first, last - first + 1);
    std::sort(part.begin(), part.end());
    return part.at(part.size() / 2);
}

QString listed(const QVector<double> &rates)
{
    QStringList parts;
    for (double r : rates)
        parts.append(QString::number(r, 'f', 1));
    return parts.isEmpty() ? QStringLiteral("nothing counted") : parts.join(QLatin1Char(' '));
}

} // namespace

class tst_Battery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void batteryFrameRate_data();
    void batteryFrameRate();
    void windowsFollowThePowerSource_data();
    void windowsFollowThePowerSource();
    void rateFollowsThePowerSource();
    void startedOnBattery();
    void fullRateWithoutUPower_data();
    void fullRateWithoutUPower();

private:
    // The power source of this process: UPower on a bus of the test's own, taken as the
    // system bus when the process's power source is made (at the first window).
    StandInUPower upower;
    X11Probe probe;
    // The machine's rate on mains power with UPower there, from rateFollowsThePowerSource.
    double mainsRate = -1;
};

void tst_Battery::initTestCase()
{
    QVERIFY2(!upower.busAddress().isEmpty(), "dbus-daemon did not start");
    QVERIFY2(upower.start(false), "python3-dbusmock's UPower did not start");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", upower.busAddress().toLocal8Bit());
    QVERIFY(probe.isConnected());
}

// A test that failed on battery leaves the next one on mains power all the same.
void tst_Battery::cleanup()
{
    QVERIFY(upower.setOnBattery(false));
    const platform::PowerSource *power = platform::PowerSource::instance();
    QTRY_VERIFY_WITH_TIMEOUT(!power->onBattery(), StandInUPower::timeout);
}

void tst_Battery::batteryFrameRate_data()
{
    QTest::addColumn<int>("chosen");
    QTest::addColumn<int>("onBattery");

    QTest::newRow("40") << 40 << 20;
    QTest::newRow("30") << 30 << 15;
    QTest::newRow("25, rounded down") << 25 << 12;
    QTest::newRow("11, rounded down") << 11 << 5;
    QTest::newRow("10") << 10 << 5;
    QTest::newRow("9, held at the lowest") << 9 << 5;
    QTest::newRow("5, the lowest") << 5 << 5;
}

void tst_Battery::batteryFrameRate()
{
    QFETCH(int, chosen);
    QFETCH(int, onBattery);
    QCOMPARE(platform::batteryFrameRate(chosen), onBattery);
}

void tst_Battery::windowsFollowThePowerSource_data()
{
    QTest::addColumn<QString>("window");

    QTest::newRow("full screen") << QStringLiteral("MainWindow");
    QTest::newRow("preview") << QStringLiteral("Preview");
    QTest::newRow("dialog's live preview") << QStringLiteral("QtDialogSetting");
}

// Each window draws the chosen rate on mains power, half of it on battery, and takes a new
// choice made in the dialog at its half while on battery.
void tst_Battery::windowsFollowThePowerSource()
{
    QFETCH(QString, window);
    QtApplication *app = QtApplication::instance();
    app->setFrameRate(30);
    const quint32 host = probe.createWindow(QRect(100, 100, 320, 200));
    QScopedPointer<QWidget> shown;
    if (window == QLatin1String("MainWindow"))
        shown.reset(new MainWindow);
    else if (window == QLatin1String("Preview"))
        shown.reset(new Preview(host));
    else
        shown.reset(new QtDialogSetting(nullptr));
    auto *sky = qobject_cast<QtNivora *>(shown.data());
    if (!sky)
        sky = shown->findChild<QtNivora *>();
    QVERIFY(sky);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.data()));
    QCOMPARE(sky->frameRate(), 30);

    QVERIFY(upower.setOnBattery(true));
    QTRY_COMPARE_WITH_TIMEOUT(sky->frameRate(), 15, StandInUPower::timeout);
    if (auto *box = shown->findChild<QComboBox *>(QStringLiteral("FrameRate"))) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down); // 20 a second, the next offered after 30
        QCOMPARE(app->frameRate(), 20);
        QCOMPARE(sky->frameRate(), 10);
        app->setFrameRate(30);
    }
    QVERIFY(upower.setOnBattery(false));
    QTRY_COMPARE_WITH_TIMEOUT(sky->frameRate(), app->frameRate(), StandInUPower::timeout);
    shown.reset();
    probe.destroy(host);
}

void tst_Battery::rateFollowsThePowerSource()
{
    // The stand-in of this process, on mains power after the windows' test; the program
    // takes its bus as the system bus.
    QVERIFY(upower.setOnBattery(false));

    // Seven seconds on each power source; the figures compared are those of seconds well
    // inside each stretch, whatever the first frame's second and the signal's way add.
    bool toBattery = false, toMains = false;
    const QVector<double> rates = framesPerSecond(
        {QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=") + upower.busAddress()},
        {{7, [&] { toBattery = upower.setOnBattery(true); }}, {14, [&] { toMains = upower.setOnBattery(false); }}},
        23);
    qInfo("%d a second chosen; mains, battery from second 7, mains from second 14: %s", chosenRate,
          qPrintable(listed(rates)));
    QVERIFY(toBattery);
    QVERIFY(toMains);
    const double before = middleRate(rates, 2, 5);
    const double battery = middleRate(rates, 9, 12);
    const double after = middleRate(rates, 16, 19);
    qInfo("Middle figures: %.1f on mains, %.1f on battery, %.1f on mains again", before, battery, after);
    QVERIFY2(before > 0, "too few seconds counted");
    mainsRate = before;
    // The count reaches only the last swap, so a machine whose frames take seconds counts
    // fewer seconds than the run had.
    if (battery > 0)
        QVERIFY2(battery <= halvedBound, qPrintable(QString::number(battery)));
    if (before < fullRateReach)
        QSKIP("This machine draws too few frames at the chosen rate to tell it from its half");
    QVERIFY2(battery > 0 && after > 0, "too few seconds counted");
    QVERIFY2(after >= fullRateFloor, qPrintable(QString::number(after)));
}

// The power source is asked only after the first frame; a program started on battery power
// still draws half the rate from its first seconds on.
void tst_Battery::startedOnBattery()
{
    QVERIFY(upower.setOnBattery(true));
    const QVector<double> rates = framesPerSecond(
        {QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=") + upower.busAddress()}, {}, 8);
    qInfo("%d a second chosen, on battery from the start: %s", chosenRate, qPrintable(listed(rates)));
    const double battery = middleRate(rates, 2, 5);
    QVERIFY2(battery > 0, "too few seconds counted");
    if (mainsRate < fullRateReach)
        QSKIP("This machine draws too few frames at the chosen rate to tell it from its half");
    QVERIFY2(battery <= halvedBound, qPrintable(QString::number(battery)));
}

void tst_Battery::fullRateWithoutUPower_data()
{
    QTest::addColumn<bool>("bus"); // a system bus without UPower, else none at all

    QTest::newRow("no system bus") << false;
    QTest::newRow("a system bus without UPower") << true;
}

void tst_Battery::fullRateWithoutUPower()
{
    QFETCH(bool, bus);
    StandInUPower bare; // a bus on which UPower is never started
    QVERIFY2(!bare.busAddress().isEmpty(), "dbus-daemon did not start");
    const QString address = bus ? bare.busAddress() : QStringLiteral("unix:path=%1/no-such-bus").arg(QDir::tempPath());
    const QVector<double> rates = framesPerSecond({QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=") + address}, {}, 8);
    qInfo("%d a second chosen: %s", chosenRate, qPrintable(listed(rates)));
    const double rate = middleRate(rates, 2, 5);
    QVERIFY2(rate > 0, "too few seconds counted");
    if (mainsRate < fullRateReach)
        QSKIP("This machine draws too few frames at the chosen rate to tell it from its half");
    QVERIFY2(rate >= fullRateFloor, qPrintable(QStringLiteral("%1 without UPower, %2 with UPower on mains").arg(rate).arg(mainsRate)));
}

NIVORA_TEST_MAIN(tst_Battery)
#include "tst_battery.moc"
