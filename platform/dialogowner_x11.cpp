#include "platform/dialogowner.h"

namespace platform {

// X11 screen-saver hosts open no settings page that names a window of theirs.
bool giveDialogToOwner(QWidget *, quintptr)
{
    return false;
}

} // namespace platform
