#ifndef NIVORA_WINDOWS_PREVIEW_H
#define NIVORA_WINDOWS_PREVIEW_H

#include "render/qtnivora.h"

#include <QScopedPointer>

class QShowEvent;
class QTimer;

// The window of preview mode: drawn inside the host's preview area as a native child of
// the host window, at exactly the host's size in the window system's pixels, whatever the
// scale factor (on X11 also after the host is resized), closing itself (and so ending the
// program) as soon as the window system reports the host gone, or else when a check once a
// second finds it gone. It handles no input and keeps the pointer as is. It draws at the
// frame rate and with the lightning chosen.
class Preview : public QtNivora
{
    Q_OBJECT

public:
    // `host` is the host window's native handle: an HWND on Windows, an X window id on X11.
    explicit Preview(quintptr host, QWidget *parent = nullptr);
    ~Preview() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Takes the host's new client size, given in the window system's pixels.
    void fillHost(const QSize &hostSize);
    // A host window that covers a whole monitor (an X11 screen-saver host's window on it)
    // shows what the choice of monitors puts there: its part of the one sky, or black off
    // the primary monitor. Any other host, a preview area, shows the whole picture.
    void followMonitorChoice();

    const quintptr host;
    QScopedPointer<QTimer> hostCheckTimer;
};

#endif
