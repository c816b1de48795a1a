#include "nivoratest.h"
#include "platform/displaypower.h"
#include "windows/mainwindow.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QWheelEvent>

#include <functional>

namespace {

// Runs the application's event loop around one action: true when the action ended the
// loop through QCoreApplication::quit(). The loop ends by itself right after otherwise, or
// `waitMs` after the action, for input that comes through the window system.
bool quits(const std::function<void()> &action, int waitMs = 0)
{
    QObject guard; // a pending fallback must not outlive this call
    QTimer::singleShot(0, &guard, [&guard, action, waitMs] {
        action();
        QTimer::singleShot(waitMs, &guard, [] { QCoreApplication::exit(1); });
    });
    // exec() also clears the quit state afterwards, so the next test starts afresh.
    return QCoreApplication::exec() == 0;
}

void sendMove(QWidget *window, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
}

void sendMoves(QWidget *window, int count)
{
    for (int i = 0; i < count; ++i)
        sendMove(window, QPoint(10 + i, 10));
}

// Every eighth pixel of every eighth row of a picture of the screen, counted by what the
// animation shows there.
struct Samples
{
    int all = 0;
    int light = 0; // light grey to white in every channel, as an empty window would be
    int blue = 0;  // blue above all, as in the cloud (0.3, 0.5, 1.0) and a bolt's glow
};

Samples sample(const QImage &shot)
{
    Samples samples;
    for (int y = 0; y < shot.height(); y += 8) {
        for (int x = 0; x < shot.width(); x += 8) {
            const QColor c = shot.pixelColor(x, y);
            ++samples.all;
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++samples.light;
            if (c.blue() >= 8 && c.blue() > c.green() && c.green() > c.red())
                ++samples.blue;
        }
    }
    return samples;
}

QString describe(const Samples &samples)
{
    return QStringLiteral("of %1 samples %2 blue, %3 light").arg(samples.all).arg(samples.blue).arg(samples.light);
}

// Input through the X server (XTEST), as a user's; without a window manager the keyboard
// focus follows the pointer.
bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(30000) && tool.exitCode() == 0;
}

} // namespace

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::MouseButton)

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void isAScreenSaverWindow();
    void keyPressQuits_data();
    void keyPressQuits();
    void buttonPressQuits_data();
    void buttonPressQuits();
    void eleventhMoveQuits();
    void movesAreCountedPerWindow();
    void releasesAndWheelDoNotQuit();
    void manualCloseIgnoresInput();
    void optionIsReadAtEveryEvent();
    void coversItsScreenBlack();
    void inputEndsWhileDisplaysOff_data();
    void inputEndsWhileDisplaysOff();
};

void tst_MainWindow::cleanup()
{
    QtApplication::instance()->setManualClose(false);
    platform::DisplayPower::instance()->endStandIn();
}

void tst_MainWindow::isAScreenSaverWindow()
{
    MainWindow window;
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window.metaObject()->className(), "MainWindow");
    QVERIFY(qobject_cast<QtNivora *>(&window));
    QVERIFY(window.isWindow());
    QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(window.cursor().shape(), Qt::BlankCursor);
    QVERIFY(window.hasMouseTracking());
    QVERIFY(!window.testAttribute(Qt::WA_DeleteOnClose));
}

void tst_MainWindow::keyPressQuits_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Shift alone") << Qt::Key_Shift;
    QTest::newRow("Control alone") << Qt::Key_Control;
    QTest::newRow("Alt alone") << Qt::Key_Alt;
    QTest::newRow("letter") << Qt::Key_A;
    QTest::newRow("Escape") << Qt::Key_Escape;
    QTest::newRow("Space") << Qt::Key_Space;
}

void tst_MainWindow::keyPressQuits()
{
    QFETCH(Qt::Key, key);
    MainWindow window;
    QVERIFY(quits([&] { QTest::keyPress(&window, key); }));
}

void tst_MainWindow::buttonPressQuits_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_MainWindow::buttonPressQuits()
{
    QFETCH(Qt::MouseButton, button);
    MainWindow window;
    QVERIFY(quits([&] { QTest::mousePress(&window, button, Qt::NoModifier, QPoint(5, 5)); }));
}

void tst_MainWindow::eleventhMoveQuits()
{
    MainWindow window;
    QVERIFY(!quits([&] { sendMoves(&window, 10); }));
    QVERIFY(quits([&] { sendMove(&window, QPoint(50, 50)); }));
    // The count is never reset: every later move quits as well.
    QVERIFY(quits([&] { sendMove(&window, QPoint(60, 60)); }));
}

void tst_MainWindow::movesAreCountedPerWindow()
{
    MainWindow first;
    MainWindow second;
    QVERIFY(!quits([&] {
        sendMoves(&first, 10);
        sendMoves(&second, 10);
    }));
    QVERIFY(quits([&] { sendMove(&second, QPoint(50, 50)); }));
}

void tst_MainWindow::releasesAndWheelDoNotQuit()
{
    MainWindow window;
    QVERIFY(!quits([&] {
        QTest::keyRelease(&window, Qt::Key_Shift);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QWheelEvent wheel(QPointF(5, 5), QPointF(window.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&window, &wheel);
    }));
}

void tst_MainWindow::manualCloseIgnoresInput()
{
    QtApplication::instance()->setManualClose(true);
    MainWindow window;
    QVERIFY(!quits([&] {
        QTest::keyPress(&window, Qt::Key_Shift);
        QTest::keyPress(&window, Qt::Key_A);
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        sendMoves(&window, 30);
    }));
}

void tst_MainWindow::optionIsReadAtEveryEvent()
{
    MainWindow window;
    QtApplication::instance()->setManualClose(true);
    QVERIFY(!quits([&] { sendMoves(&window, 12); }));
    // Moves made while the option was on still count.
    QtApplication::instance()->setManualClose(false);
    QVERIFY(quits([&] { sendMove(&window, QPoint(50, 50)); }));
}

void tst_MainWindow::coversItsScreenBlack()
{
    // Placed as the program places it: moved to the centre of its screen, given the
    // screen's geometry, shown full screen (there is no window manager here).
    QScreen *screen = QGuiApplication::primaryScreen();
    MainWindow window;
    window.move(screen->geometry().center());
    window.setGeometry(screen->geometry());
    window.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), screen->geometry());
    QCOMPARE(window.frameGeometry(), screen->geometry());

    // What comes to the screen is the animation: a dark sky with blue cloud somewhere at any
    // moment (a blue of 8 or more over at least 3 % of the screen at each of 400 moments
    // spread over the first 1000 s), and light only in a lightning bolt. Never the black of a window that
    // does not draw, nor the grey or white of an empty one. The first frame comes when the
    // machine has drawn it.
    const QDeadlineTimer deadline(20000);
    Samples samples = sample(screen->grabWindow(0).toImage());
    while (samples.blue * 100 < samples.all && !deadline.hasExpired()) {
        QTest::qWait(100);
        samples = sample(screen->grabWindow(0).toImage());
    }
    QVERIFY2(samples.blue * 100 >= samples.all, qPrintable(describe(samples)));
    QVERIFY2(samples.light < samples.all / 4, qPrintable(describe(samples)));
}

void tst_MainWindow::inputEndsWhileDisplaysOff_data()
{
    QTest::addColumn<QStringList>("input"); // xdotool arguments
    QTest::newRow("a key") << QStringList{"key", "shift"};
    QTest::newRow("a button") << QStringList{"click", "1"};
}

// With every display off the window draws nothing, and the user's first touch still ends
// the program.
void tst_MainWindow::inputEndsWhileDisplaysOff()
{
    QFETCH(QStringList, input);
    platform::DisplayPower::instance()->standIn(platform::DisplayPower::Off);
    QScreen *screen = QGuiApplication::primaryScreen();
    MainWindow window;
    window.setGeometry(screen->geometry());
    window.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QAbstractEventDispatcher::instance()->registeredTimers(&window).isEmpty());
    const QPoint centre = screen->geometry().center();
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y())}));
    QVERIFY(quits([&] { QVERIFY(xdotool(input)); }, 10000));
}

NIVORA_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
