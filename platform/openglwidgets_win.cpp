#include "platform/openglwidgets.h"

namespace platform {

bool rasterWidgetsWithoutShaders()
{
    return true;
}

} // namespace platform
