#ifndef NIVORA_WINDOWS_BACKGROUNDWINDOW_H
#define NIVORA_WINDOWS_BACKGROUNDWINDOW_H

#include "render/qtnivora.h"

// The window of layer-shell mode, one per output (LayerShellCover keeps them): the sky on
// the background layer of a Wayland compositor, below every other window. Keys, clicks and
// mouse moves never end it: the user works above it, or a screen locker reads the keys and
// ends it in its own way.
class BackgroundWindow : public QtNivora
{
    Q_OBJECT

public:
    explicit BackgroundWindow(QWidget *parent = nullptr);
    ~BackgroundWindow() override;
};

#endif
