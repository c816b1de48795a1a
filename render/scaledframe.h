#ifndef NIVORA_RENDER_SCALEDFRAME_H
#define NIVORA_RENDER_SCALEDFRAME_H

#include <QOpenGLTextureBlitter>
#include <QScopedPointer>
#include <QSize>
#include <QtGui/qopengl.h>

class QOpenGLFramebufferObject;

// A picture drawn smaller than the framebuffer it is shown in, then scaled up to cover all of
// it with linear filtering: each shown pixel mixes the four drawn pixels nearest to it, so
// the picture stays smooth instead of turning into blocks. Used in the OpenGL context that is
// current when it is made; that context must be current when it is destroyed.
class ScaledFrame
{
public:
    ScaledFrame();
    ~ScaledFrame();

    // Draws into a frame buffer of `pixels` from here on: binds it (made anew when its size
    // was another) and sets the viewport over it.
    void begin(QSize pixels);
    // Scales the picture drawn since begin() up over the framebuffer `target` of
    // `targetPixels`, which stays bound, its viewport over all of it. Leaves no shader
    // program bound.
    void end(GLuint target, QSize targetPixels);

private:
    QScopedPointer<QOpenGLFramebufferObject> buffer;
    QOpenGLTextureBlitter blitter;
};

#endif
