#include "windows/backgroundwindow.h"

#include "app/qtapplication.h"

BackgroundWindow::BackgroundWindow(QWidget *parent)
    : QtNivora(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("BackgroundWindow"));
    QtApplication::instance()->followDrawingFrameRate(this, [this](int rate) { setFrameRate(rate); });
    setLightning(QtApplication::instance()->lightning());
    // A slow driver draws the picture smaller rather than fewer frames of it.
    setAdaptiveScale(true);
}

BackgroundWindow::~BackgroundWindow() = default;
