#include "render/scaledframe.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

ScaledFrame::ScaledFrame() = default;

ScaledFrame::~ScaledFrame()
{
    if (blitter.isCreated())
        blitter.destroy();
}

void ScaledFrame::begin(QSize pixels)
{
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    if (!buffer || buffer->size() != pixels) {
        // No samples: each pixel is one run of the fragment shader all the same, and the
        // scaling up reads the texture itself.
        buffer.reset(new QOpenGLFramebufferObject(pixels));
        gl->glBindTexture(GL_TEXTURE_2D, buffer->texture());
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    buffer->bind();
    gl->glViewport(0, 0, pixels.width(), pixels.height());
}

void ScaledFrame::end(GLuint target, QSize targetPixels)
{
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glBindFramebuffer(GL_FRAMEBUFFER, target);
    gl->glViewport(0, 0, targetPixels.width(), targetPixels.height());
    if (!blitter.isCreated())
        blitter.create();
    blitter.bind();
    // The identity places the texture over the whole viewport; the frame buffer's rows go
    // up as the target's do.
    blitter.blit(buffer->texture(), QMatrix4x4(), QOpenGLTextureBlitter::OriginBottomLeft);
    blitter.release();
}
