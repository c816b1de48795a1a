#ifndef NIVORA_PLATFORM_COMMANDLINE_H
#define NIVORA_PLATFORM_COMMANDLINE_H

#include "platform/skychoices.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QStringList;

namespace platform {

// LayerShell draws on the background layer of every output of a Wayland compositor, as a
// screen locker's picture or a live background; only the X11 conventions (the Linux build)
// know it.
enum class Mode { FullScreen, Preview, Configuration, LayerShell };

// Picks the mode from the whole argument list (the program path first), as the
// screen-saver host passes it: /s alone, /p HANDLE, anything else configures.
Mode selectMode(const QStringList &arguments);

// The host window handle of preview mode: an unsigned 32-bit decimal number,
// widened without sign extension; anything else gives 0.
quintptr hostHandle(const QString &text);

// An X window id as the X11 screen-saver hosts write it: "0x" (or "0X") and hexadecimal
// digits, or decimal digits, nothing around them. Anything else gives 0, and so do 0 itself
// and numbers beyond the 29 bits of an X id.
quintptr xWindowId(const QString &text);

// The command-line conventions a build understands.
enum class HostConventions {
    // The Windows screen-saver host's alone: /s, /p HANDLE, anything else configures.
    Windows,
    // Those, and before them the arguments of the X11 screen-saver hosts: -root or --root
    // (draw into the window whose id is in XSCREENSAVER_WINDOW) and -window-id ID or
    // --window-id ID (draw into that window; it wins over XSCREENSAVER_WINDOW). Either of
    // them, anywhere in the list, means preview mode, and the host's other arguments are
    // ignored then. The choices of the sky for one run come out of the list first, wherever
    // they stand: --monitors each|span|primary, --no-lightning and --fps N. --layer-shell,
    // anywhere in the list, wins over all of these.
    WindowsAndX11,
};

// What the command line asks for.
struct CommandLine
{
    Mode mode = Mode::Configuration;
    // Preview mode: the host window's handle; 0 when the command line names no usable one.
    quintptr host = 0;
    // When an X11 host's arguments named the window: where its id came from, as written
    // ("--window-id 0x1a00007", "XSCREENSAVER_WINDOW=0x1a00007"); empty otherwise.
    QString hostSource;
    // When an X11 host's arguments named no usable window: why, as one line for the user;
    // empty otherwise. The program then ends at once, as with a /p handle that is no window.
    QString problem;
    // Configuration mode: the window the dialog belongs to, as the Windows settings page
    // names its own with /c:HANDLE (the handle read as hostHandle reads the preview's); 0
    // for /c alone and every other command line.
    quintptr owner = 0;
    // The choices of the sky given for this run (X11 conventions only); never saved.
    SkyChoices choices;
    // When one of those options is unusable: the option as written and why, as one line for
    // the user; empty otherwise. The program then ends at once with exit code 2.
    QString badOption;
};

// Reads the whole argument list (the program path first). `screenSaverWindow` is the value
// of the environment variable XSCREENSAVER_WINDOW, empty when it is not set; only the
// X11 conventions read it.
CommandLine readCommandLine(const QStringList &arguments, const std::optional<QString> &screenSaverWindow,
                            HostConventions conventions);

// The same for this process, with the conventions of the build's window system and, on
// X11, the environment's XSCREENSAVER_WINDOW.
CommandLine readCommandLine(const QStringList &arguments);

// A request for information instead of a mode, as Linux users type it: -h or --help, or
// --version, as the first argument. The Windows conventions have none (there /h opens the
// dialog like any other argument).
enum class Information { None, Help, Version };
Information readInformationRequest(const QStringList &arguments, HostConventions conventions);

// The same for this process, with the conventions of the build's window system.
Information readInformationRequest(const QStringList &arguments);

} // namespace platform

#endif
