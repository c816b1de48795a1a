#include "nivoratest.h"
#include "windows/preview.h"
#include "x11probe.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

// The preview checks for its host once a second, so it ends within about a second of the
// host's going; a loaded machine may add a second or so, while a check every five seconds
// would not make it.
const int endLimit = 3000; // ms
const int endTimeout = 10000; // ms; how long a test waits for an end at all
const int resizeTimeout = 10000; // ms; the preview is meant to follow its host at once

// Runs the application's event loop around one action until the loop is ended through
// QCoreApplication::quit(), or for at most `timeout` ms. Returns the milliseconds from the
// action to the end, or -1 when the loop did not end.
qint64 msToQuit(int timeout, const std::function<void()> &action)
{
    QObject guard; // a pending fallback must not outlive this call
    QElapsedTimer clock;
    QTimer::singleShot(0, &guard, [&clock, action] {
        clock.start();
        action();
    });
    QTimer::singleShot(timeout, &guard, [] { QCoreApplication::exit(1); });
    // exec() also clears the quit state afterwards, so the next test starts afresh.
    const bool quit = QCoreApplication::exec() == 0;
    return quit ? clock.elapsed() : -1;
}

bool quitsWithin(int timeout, const std::function<void()> &action)
{
    return msToQuit(timeout, action) >= 0;
}

// Empty when the loop was ended within endLimit ms of the action, else what happened.
QString lateEnd(const std::function<void()> &action)
{
    const qint64 ms = msToQuit(endTimeout, action);
    if (ms < 0)
        return QStringLiteral("no end within %1 ms").arg(endTimeout);
    if (ms >= endLimit)
        return QStringLiteral("ended after %1 ms, not within %2 ms").arg(ms).arg(endLimit);
    return QString();
}

} // namespace

class tst_Preview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void isAChildOfTheHost();
    void followsTheHostSize();
    void keepsItsWindowAtTheHostSize();
    void checksForTheHostEverySecond();
    void ignoresInput();
    void endsWhenHostGoes();
    void endsWhenHostGoesBeforeShow();
    void endsAtOnceWhenTheServerSaysHostIsGone();
    void failedGeometryRequestGivesAnEmptyWindow();
    void endsWithoutAHost_data();
    void endsWithoutAHost();

private:
    X11Probe probe;
};

void tst_Preview::initTestCase()
{
    // Once the host is gone, so is our native window, and Qt reports each request it still
    // makes for it (unmap, destroy, ...). Harmless; kept out of the log.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.warning=false"));
}

void tst_Preview::isAChildOfTheHost()
{
    const QRect hostRect(120, 90, 300, 170);
    const quint32 host = probe.createWindow(hostRect);
    QVERIFY(host);
    {
        Preview preview(host);
        QCOMPARE(preview.objectName(), QStringLiteral("Preview"));
        QCOMPARE(preview.metaObject()->className(), "Preview");
        QVERIFY(preview.windowFlags().testFlag(Qt::SubWindow));
        QVERIFY(preview.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Qt is not told of the host: to Qt the preview has no parent.
        QVERIFY(!preview.parentWidget());
        QCOMPARE(preview.geometry(), QRect(QPoint(0, 0), hostRect.size()));

        probe.watchMapping(quint32(preview.winId()));
        preview.show();
        QTRY_COMPARE(probe.viewableChildren(host).size(), 1);
        QCOMPARE(probe.viewableChildren(host).first().id, quint32(preview.winId()));
        QVERIFY(probe.wasMapped(quint32(preview.winId())));
        QCOMPARE(probe.viewableChildren(host).first().geometry, hostRect);
        // Its own pointer is left alone.
        QVERIFY(!preview.testAttribute(Qt::WA_SetCursor));
    }
    QVERIFY(probe.exists(host));
    probe.destroy(host);
}

void tst_Preview::followsTheHostSize()
{
    const QRect hostRect(40, 30, 200, 150);
    const quint32 host = probe.createWindow(hostRect);
    Preview preview(host);
    preview.show();
    QTRY_COMPARE(probe.viewableChildren(host).size(), 1);
    const quint32 window = quint32(preview.winId());
    // Larger, smaller, and larger one way only: each time the preview covers the host from
    // its top-left corner.
    for (const QSize size : {QSize(320, 240), QSize(120, 90), QSize(121, 400)}) {
        probe.resize(host, size);
        QTRY_COMPARE_WITH_TIMEOUT(preview.size(), size, resizeTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(probe.geometry(window), QRect(hostRect.topLeft(), size), resizeTimeout);
    }
    probe.destroy(host);
}

// The host's size is in the window system's pixels, which a scaled Qt cannot always ask for
// (157 at a scale factor of 2). Whoever gives the preview's native window another size,
// Qt or anyone else, the window soon has the host's again.
void tst_Preview::keepsItsWindowAtTheHostSize()
{
    const QRect hostRect(40, 30, 157, 93);
    const quint32 host = probe.createWindow(hostRect);
    Preview preview(host);
    preview.show();
    QTRY_COMPARE(probe.viewableChildren(host).size(), 1);
    const quint32 window = quint32(preview.winId());
    QTRY_COMPARE_WITH_TIMEOUT(probe.geometry(window), hostRect, resizeTimeout);

    probe.resize(window, QSize(158, 94));
    QTRY_COMPARE_WITH_TIMEOUT(probe.geometry(window), hostRect, resizeTimeout);
    preview.setGeometry(QRect(0, 0, 200, 120));
    QTRY_COMPARE_WITH_TIMEOUT(probe.geometry(window), hostRect, resizeTimeout);
    // Qt takes the size from the window system.
    QTRY_COMPARE_WITH_TIMEOUT(preview.size(), hostRect.size(), resizeTimeout);
    probe.destroy(host);
}

// The host check is a repeating one-second timer of the preview's own, running from the show.
void tst_Preview::checksForTheHostEverySecond()
{
    const quint32 host = probe.createWindow(QRect(10, 10, 200, 150));
    {
        Preview preview(host);
        preview.show();
        QList<QTimer *> running;
        for (QTimer *timer : preview.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (timer->isActive())
                running.append(timer);
        }
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.first()->interval(), 1000);
        QVERIFY(!running.first()->isSingleShot());
    }
    probe.destroy(host);
}

void tst_Preview::ignoresInput()
{
    const quint32 host = probe.createWindow(QRect(10, 10, 200, 150));
    Preview preview(host);
    preview.show();
    QVERIFY(!quitsWithin(1500, [&] {
        QTest::keyPress(&preview, Qt::Key_Shift);
        QTest::mouseClick(&preview, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        for (int i = 0; i < 20; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(10 + i, 10), QPointF(20 + i, 20), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&preview, &move);
        }
    }));
    QVERIFY(preview.isVisible());
    probe.destroy(host);
}

void tst_Preview::endsWhenHostGoes()
{
    const quint32 host = probe.createWindow(QRect(10, 10, 200, 150));
    Preview preview(host);
    preview.show();
    QTRY_COMPARE(probe.viewableChildren(host).size(), 1);
    // Several host checks pass while the host is there.
    QVERIFY(!quitsWithin(2500, [] {}));
    QVERIFY(preview.isVisible());

    // Our window goes down with the host; the server's report of it, or else the next check,
    // closes the preview, and as the last window it ends the event loop.
    const QString late = lateEnd([&] { probe.destroy(host); });
    QVERIFY2(late.isEmpty(), qPrintable(late));
    QVERIFY(!preview.isVisible());
}

void tst_Preview::endsWhenHostGoesBeforeShow()
{
    const quint32 host = probe.createWindow(QRect(10, 10, 200, 150));
    Preview preview(host);
    probe.destroy(host);
    const QString late = lateEnd([&] { preview.show(); });
    QVERIFY2(late.isEmpty(), qPrintable(late));
    QVERIFY(!preview.isVisible());
}

// The server reports the host's destruction; the preview does not wait for its next check.
// With the check stopped, only that report can end the loop.
void tst_Preview::endsAtOnceWhenTheServerSaysHostIsGone()
{
    const quint32 host = probe.createWindow(QRect(10, 10, 200, 150));
    Preview preview(host);
    preview.show();
    QTRY_COMPARE(probe.viewableChildren(host).size(), 1);
    for (QTimer *timer : preview.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly))
        timer->stop();
    const QString late = lateEnd([&] { probe.destroy(host); });
    QVERIFY2(late.isEmpty(), qPrintable(late));
    QVERIFY(!preview.isVisible());
}

namespace {

int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

} // namespace

// The OpenGL driver asks Xlib for the size of the window it draws to and does not look at
// whether the request failed. For a window that is gone, the program's XGetGeometry gives
// an empty size instead of whatever the caller's variables held, and it is the definition
// that libraries loaded later bind to: the one exported by the program itself. Xlib is
// loaded here as the driver has it, at run time: this program is not linked with it.
void tst_Preview::failedGeometryRequestGivesAnEmptyWindow()
{
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    QVERIFY(xlib);
    const auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(xlib, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(xlib, "XCloseDisplay"));
    const auto setErrorHandler =
        reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    QVERIFY(openDisplay && closeDisplay && setErrorHandler);

    void *bound = dlsym(RTLD_DEFAULT, "XGetGeometry");
    QVERIFY2(bound, "the program exports no XGetGeometry of its own");
    Dl_info info;
    QVERIFY(dladdr(bound, &info));
    QCOMPARE(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    QVERIFY(bound != dlsym(xlib, "XGetGeometry"));
    const auto getGeometry = reinterpret_cast<decltype(&XGetGeometry)>(bound);

    Display *display = openDisplay(nullptr);
    QVERIFY(display);
    const auto previous = setErrorHandler(ignoreXError);
    const quint32 gone = probe.createWindow(QRect(0, 0, 64, 48));
    probe.destroy(gone);

    const unsigned int garbage = 0xa5a5a5a5u;
    Window root = garbage;
    int x = int(garbage), y = int(garbage);
    unsigned int width = garbage, height = garbage, border = garbage, depth = garbage;
    QCOMPARE(getGeometry(display, gone, &root, &x, &y, &width, &height, &border, &depth), Status(0));
    QCOMPARE(width, 0u);
    QCOMPARE(height, 0u);
    QCOMPARE(x, 0);
    QCOMPARE(y, 0);

    // A window that exists is answered by Xlib unchanged.
    const quint32 alive = probe.createWindow(QRect(5, 6, 64, 48));
    QVERIFY(getGeometry(display, alive, &root, &x, &y, &width, &height, &border, &depth));
    QCOMPARE(QSize(int(width), int(height)), QSize(64, 48));
    probe.destroy(alive);

    setErrorHandler(previous);
    closeDisplay(display);
    dlclose(xlib);
}

void tst_Preview::endsWithoutAHost_data()
{
    QTest::addColumn<quintptr>("host");
    QTest::newRow("0") << quintptr(0);
    QTest::newRow("all 32 bits") << quintptr(0xffffffffu);
    QTest::newRow("an id no one has") << quintptr(0x1fffff0u);
}

void tst_Preview::endsWithoutAHost()
{
    QFETCH(quintptr, host);
    Preview preview(host);
    const quint32 window = quint32(preview.winId());
    probe.watchMapping(window);
    const QString late = lateEnd([&] { preview.show(); });
    QVERIFY2(late.isEmpty(), qPrintable(late));
    // Nothing of it ever reached the screen, not even for the time until the check.
    QVERIFY(!probe.wasMapped(window));
}

NIVORA_TEST_MAIN(tst_Preview)
#include "tst_preview.moc"
