#include "windows/mainwindow.h"

#include "app/qtapplication.h"
#include "platform/deactivation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

const qint32 ignoredMouseMoves = 10;

// The option is read anew at every event: the application object holds it, not the window.
bool manualClose()
{
    return QtApplication::instance()->manualClose();
}

// Ends the program, giving the desk back first: every full-screen window is hidden at once
// (the window system hears of it before this returns), and only then do the event loop's
// end and the tear-down follow, which take tens of milliseconds on a software rasteriser.
void end()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (qobject_cast<MainWindow *>(window))
            window->hide();
    }
    QCoreApplication::quit();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QtNivora(parent, Qt::WindowStaysOnTopHint)
    , mouseMoveCount(0)
{
    setObjectName(QStringLiteral("MainWindow"));
    setCursor(Qt::BlankCursor);
    setMouseTracking(true);
    QtApplication::instance()->followDrawingFrameRate(this, [this](int rate) { setFrameRate(rate); });
    setLightning(QtApplication::instance()->lightning());
    // A slow driver draws the picture smaller rather than fewer frames of it.
    setAdaptiveScale(true);
    // Another program taking the activation (Windows) ends the program as a key does: its
    // top-most windows would otherwise hide what the user types into that program.
    platform::onDeactivation(this, [] {
        if (!manualClose())
            end();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (!manualClose())
        end();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    ++mouseMoveCount;
    if (mouseMoveCount > ignoredMouseMoves && !manualClose())
        end();
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    if (!manualClose())
        end();
}
