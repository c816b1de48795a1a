#include "platform/deactivation.h"

namespace platform {

// The X11 hosts cover the screen with their own window and end the program themselves.
void onDeactivation(QObject *, const std::function<void()> &)
{
}

} // namespace platform
