#ifndef NIVORA_WINDOWS_LAYERSHELLCOVER_H
#define NIVORA_WINDOWS_LAYERSHELLCOVER_H

#include <QHash>
#include <QObject>
#include <QSharedPointer>

class BackgroundWindow;
class SkyClock;
class QScreen;

// The windows of layer-shell mode: one BackgroundWindow on the background layer of every
// output of the Wayland compositor, for as long as the program runs. An output that comes
// gets a new window, one that goes takes its window with it; one that changes its size has
// its window sized anew by the compositor. With no output at all there is no window, and
// the program keeps running until one comes.
//
// The choice of monitors decides what the windows show, as in full-screen mode: each its own
// sky; one sky over the bounding box of all outputs, each window its part; or the sky on the
// primary output and black on the others.
class LayerShellCover : public QObject
{
    Q_OBJECT

public:
    explicit LayerShellCover(QObject *parent = nullptr);
    ~LayerShellCover() override;

private:
    // Brings the windows in line with the screens as they are now.
    void follow();
    // A window for the screen, on its background layer, shown.
    QSharedPointer<BackgroundWindow> cover(QScreen *screen, bool dark);

    QHash<QScreen *, QSharedPointer<BackgroundWindow>> windows;
    // The one clock of a sky across all outputs, made with the first window that needs it.
    QSharedPointer<SkyClock> skyClock;
};

#endif
