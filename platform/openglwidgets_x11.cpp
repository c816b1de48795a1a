#include "platform/openglwidgets.h"

namespace platform {

bool rasterWidgetsWithoutShaders()
{
    return false;
}

} // namespace platform
