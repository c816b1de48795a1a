#include "app/usagetext.h"

QString usageText()
{
    return QStringLiteral(
        "Usage: nivora [/c | /s | /p WINDOW] [CHOICES]\n"
        "       nivora --root | --window-id WINDOW [CHOICES]\n"
        "       nivora --help | --version\n"
        "\n"
        "Nivora, a screen saver: blue clouds drifting across a dark sky, and now and then\n"
        "a lightning bolt, drawn with OpenGL.\n"
        "\n"
        "Modes (the second character of the first argument decides, in any letter case):\n"
        "  /s              full screen on every monitor; a key, a click or moving the\n"
        "                  mouse ends it, unless \"Manual close (ALT+F4)\" is on\n"
        "  /p WINDOW       preview inside the window with that decimal X window id\n"
        "  /c, or nothing  the settings dialog, with a live preview\n"
        "\n"
        "Screen-saver hosts (xscreensaver, MATE, xfce), in any position:\n"
        "  --root          draw into the window named by XSCREENSAVER_WINDOW\n"
        "  --window-id ID  draw into window ID (hexadecimal 0x1a00007, or decimal)\n"
        "\n"
        "Choices for this run, in any position (the saved settings stay as they are):\n"
        "  --monitors each    a picture of its own on each monitor (the default)\n"
        "  --monitors span    one picture across all monitors\n"
        "  --monitors primary the picture on the primary monitor, the others black\n"
        "  --no-lightning     clouds only, no lightning\n"
        "  --fps N            at most N frames per second, from 5 to 40 (default 40);\n"
        "                     on battery power half of it, at least 5\n"
        "\n"
        "Where the graphics driver cannot draw the full picture at that rate (a software\n"
        "driver, a large screen), full screen and the preview draw it smaller, down to\n"
        "half the width and height, and scale it up smoothly; where it can, nothing\n"
        "changes. The settings dialog's preview and one picture across all monitors\n"
        "are always drawn at full size.\n"
        "\n"
        "As the first argument only:\n"
        "  -h, --help      print this text and exit\n"
        "  --version       print the version and exit\n"
        "\n"
        "The settings: ManualClose (true or false), Monitors (Each, Span or Primary),\n"
        "Lightning (true or false) and FrameRate (5 to 40) in group [General] of\n"
        "  $XDG_CONFIG_HOME/Software/nivora.conf (default ~/.config/Software/nivora.conf)\n"
        "The log, written only when the graphics driver refuses the shaders:\n"
        "  nivora.log next to the program when that folder is writable, otherwise\n"
        "  $XDG_STATE_HOME/nivora/nivora.log (default ~/.local/state/nivora/nivora.log)\n"
        "\n"
        "See nivora(6).\n");
}

QString versionText()
{
    return QLatin1String("nivora " NIVORA_VERSION_TEXT "\n");
}
