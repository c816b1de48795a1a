#ifndef NIVORA_WINDOWS_MAINWINDOW_H
#define NIVORA_WINDOWS_MAINWINDOW_H

#include "render/qtnivora.h"

class QKeyEvent;
class QMouseEvent;

// The window of full-screen mode, one per screen (QtScreenCover keeps them): stays on top,
// hides the pointer and ends the program at the first touch of keyboard or mouse, or when
// another program takes the activation (Windows), unless the manual-close option is on,
// hiding every full-screen window before anything else.
class MainWindow : public QtNivora
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Mouse-move events this window has received; never reset. A pointer that merely
    // settles after the saver starts sends a few, so only the eleventh one counts.
    qint32 mouseMoveCount;
};

#endif
