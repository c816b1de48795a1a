#ifndef NIVORA_APP_MODEWINDOWS_H
#define NIVORA_APP_MODEWINDOWS_H

#include <QScopedPointer>

namespace platform {
struct CommandLine;
}
class QObject;
class Preview;
class QtDialogSetting;
class QtScreenCover;

// The windows of the mode the command line asks for, made and shown at once, and torn
// down in a fixed order when this goes: the full-screen windows, the background windows,
// the dialog (which saves the option), the preview.
class ModeWindows
{
public:
    explicit ModeWindows(const platform::CommandLine &commandLine);
    ~ModeWindows();

    ModeWindows(const ModeWindows &) = delete;
    ModeWindows &operator=(const ModeWindows &) = delete;

private:
    QScopedPointer<QtScreenCover> screens;
    QScopedPointer<QObject> background; // the layer shell's windows, in a build that has it
    QScopedPointer<QtDialogSetting> dialog;
    QScopedPointer<Preview> preview;
};

#endif
