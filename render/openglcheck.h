#ifndef NIVORA_RENDER_OPENGLCHECK_H
#define NIVORA_RENDER_OPENGLCHECK_H

class QOpenGLContext;

// What the desk's OpenGL can draw the sky with.
namespace openglcheck {

// Whether the current `context` has the shader stages the sky needs: OpenGL 2, or below it
// the vertex and fragment shader extensions. Qt alone counts shader programs in where a
// driver names only the shader object extension, and Windows' OpenGL hands a context below
// 2 no shader functions at all.
bool hasShaders(QOpenGLContext *context);

// Where the window system needs it (Windows: Qt's compositor of OpenGL widgets would call
// shader functions that a driver below OpenGL 2 does not have), asks a context of the
// default format, made on an offscreen surface, before any window is made; without shaders,
// or without any context, every widget stays raster, which leaves the render widgets black.
// Call it before the first window.
void keepWidgetsRasterWithoutShaders();

// Writes the failure log for a `context` without shaders (null: no context at all): what the
// OpenGL is, and that the screen is black.
void logNoShaders(QOpenGLContext *context);

// Whether the widgets stay raster: no OpenGL widget may be shown then, and a render
// widget's place is taken by a black one.
bool widgetsStayRaster();

} // namespace openglcheck

#endif
