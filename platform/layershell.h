#ifndef NIVORA_PLATFORM_LAYERSHELL_H
#define NIVORA_PLATFORM_LAYERSHELL_H

#include <QString>

class QScreen;
class QWindow;

namespace platform {

// Windows on the background layer of a Wayland compositor's outputs, through the
// wlr-layer-shell protocol (zwlr_layer_shell_v1): below every other window, on every
// workspace, unmoved by the window manager. Only Linux builds that found LayerShellQt have
// these functions.

// Why windows cannot be put there, asked before the application object exists: no
// compositor to reach, or one that does not offer the protocol (GNOME's, for one). Qt's
// Wayland platform would otherwise give such windows no role at all, and they would never
// be seen. One line for the user, or an empty string when the protocol is there.
QString layerShellProblem();

// Makes the application object, once made, run on Qt's Wayland platform and give every
// window a layer surface instead of an ordinary one. Call before it is made.
void useLayerShell();

// Puts a window that has not been shown yet on the background layer of the screen's output,
// covering all of it (the compositor sizes it, and sizes it anew when the output changes),
// pushing no other surface aside and taking no keyboard focus.
void putOnBackground(QWindow *window, QScreen *screen);

// Ends the program with exit code 1 and one line on standard error when the connection to
// the compositor breaks (the compositor has gone), instead of Qt's own end. Call once,
// after the application object exists.
void endWithCompositor();

} // namespace platform

#endif
