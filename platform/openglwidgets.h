#ifndef NIVORA_PLATFORM_OPENGLWIDGETS_H
#define NIVORA_PLATFORM_OPENGLWIDGETS_H

namespace platform {

// Whether an OpenGL without shaders must keep every widget raster. Windows' OpenGL gives a
// context below OpenGL 2 no shader functions, and Qt's compositor of OpenGL widgets calls
// them all the same: the program would crash there, while raster windows show the render
// widgets black. On X11 the compositor finds the functions, fails without harm, and the
// windows stay black as they are.
bool rasterWidgetsWithoutShaders();

} // namespace platform

#endif
