#include "nivoratest.h"
#include "platform/displaypower.h"
#include "windows/mainwindow.h"

#include <QAbstractEventDispatcher>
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

    // What is on the screen once the window is there is the animation, which is dark
    // everywhere but in a lightning bolt: never the light grey or white of an empty window.
    const QImage shot = screen->grabWindow(0).toImage();
    int light = 0;
    for (int y = 0; y < shot.height(); y += 8) {
        for (int x = 0; x < shot.width(); x += 8) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
                ++light;
        }
    }
    const int samples = (shot.height() / 8) * (shot.width() / 8);
    QVERIFY2(light < samples / 4, qPrintable(QStringLiteral("%1 of %2 samples light").arg(light).arg(samples)));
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
