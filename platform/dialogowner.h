#ifndef NIVORA_PLATFORM_DIALOGOWNER_H
#define NIVORA_PLATFORM_DIALOGOWNER_H

#include <QtGlobal>

class QWidget;

namespace platform {

// Hands our top-level window `dialog`, not shown yet, to `owner`, a window of another
// program (the Windows settings page that started us with /c:HANDLE), the way a modal dialog
// belongs to the window it was opened from: from its show on, the dialog is owned by the
// owner's top-level window (kept above it, no taskbar button of its own), centred over it
// within the work area of its monitor, and the owner is disabled until the dialog is hidden
// or destroyed, or `dialog` goes, whichever comes first; then it is enabled again and,
// when the dialog was the active window, activated.
// Returns false and changes nothing when `owner` is 0 or denotes no window, when the dialog
// is shown already, and on X11.
bool giveDialogToOwner(QWidget *dialog, quintptr owner);

} // namespace platform

#endif
