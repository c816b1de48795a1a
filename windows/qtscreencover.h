#ifndef NIVORA_WINDOWS_QTSCREENCOVER_H
#define NIVORA_WINDOWS_QTSCREENCOVER_H

#include <QHash>
#include <QObject>
#include <QSharedPointer>

class MainWindow;
class SkyClock;
class QScreen;

// The windows of full-screen mode: one MainWindow on every screen, each covering exactly
// its screen's geometry, for as long as the program runs. A screen that comes gets a new
// window, one that goes takes its window with it, one that changes its geometry (mode,
// position, rotation) has its window follow. With no screen at all there is no window, and
// the program keeps running until a screen comes back.
//
// Windows go because their screen went by being hidden and deleted, never closed: only
// the user's closing (Alt+F4 with the manual-close option) can end the program by closing
// its last window. A window the user closed stays closed while its screen is there; a
// screen that comes (or comes back) later is covered again, since the program still runs.
//
// The choice of monitors decides what the windows show: each its own sky; one sky over the
// bounding box of all screens, each window its part; or the sky on the primary screen and
// black on the others.
class QtScreenCover : public QObject
{
    Q_OBJECT

public:
    explicit QtScreenCover(QObject *parent = nullptr);
    ~QtScreenCover() override;

private:
    // Brings the windows in line with the screens as they are now.
    void follow();

    QHash<QScreen *, QSharedPointer<MainWindow>> windows;
    // The one clock of a sky across all screens, made with the first window.
    QSharedPointer<SkyClock> skyClock;
};

#endif
