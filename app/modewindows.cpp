#include "app/modewindows.h"

#include "app/translations.h"
#include "dialogs/qtdialogsetting.h"
#include "platform/commandline.h"
#include "platform/dialogowner.h"
#include "windows/preview.h"
#include "windows/qtscreencover.h"
#ifdef NIVORA_LAYER_SHELL
#include "windows/layershellcover.h"
#endif

#include <QCoreApplication>

ModeWindows::ModeWindows(const platform::CommandLine &commandLine)
{
    switch (commandLine.mode) {
    case platform::Mode::FullScreen:
        // One window on every screen, following the screens until the program ends; with
        // no screen at all it waits for one.
        // Every move the window system reports counts towards the moves that end it: Qt
        // merges moves that queue up while a frame is drawn, and how far the mouse had to
        // go would then depend on the machine's speed.
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
        screens.reset(new QtScreenCover(nullptr));
        break;
    case platform::Mode::Preview:
        preview.reset(new Preview(commandLine.host, nullptr));
        preview->show();
        break;
    case platform::Mode::Configuration:
        // The one mode with texts: they follow the desktop's language.
        translations::installForSystem();
        dialog.reset(new QtDialogSetting(nullptr));
        // The Windows settings page names its window: the dialog belongs to it, modal to
        // it, from the moment it is shown.
        platform::giveDialogToOwner(dialog.data(), commandLine.owner);
        dialog->show();
        break;
    case platform::Mode::LayerShell:
#ifdef NIVORA_LAYER_SHELL
        // One window on the background layer of every output; only a request to stop, or
        // the compositor going, ends the program.
        background.reset(new LayerShellCover(nullptr));
#endif
        break;
    }
}

ModeWindows::~ModeWindows()
{
    screens.reset();
    background.reset();
    dialog.reset();
    preview.reset();
}
