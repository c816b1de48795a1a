#include "render/qtgeometry.h"

#include <QOpenGLBuffer>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QtGui/qopengl.h>

namespace {

QOpenGLBuffer *staticBuffer(QOpenGLBuffer::Type type)
{
    auto *buffer = new QOpenGLBuffer(type);
    buffer->setUsagePattern(QOpenGLBuffer::StaticDraw);
    return buffer;
}

} // namespace

QtGeometry::QtGeometry(QOpenGLWidget *owner)
    : QObject(owner)
    , widget(owner)
    , count(0)
{
    setObjectName(QStringLiteral("QtGeometry"));
    indexBuffer.reset(staticBuffer(QOpenGLBuffer::IndexBuffer));
    vertexBuffer.reset(staticBuffer(QOpenGLBuffer::VertexBuffer));
    arrays.reset(new QOpenGLVertexArrayObject);
}

QtGeometry::~QtGeometry()
{
    // The buffers are freed in the widget's context; this does nothing for a widget that
    // never initialised OpenGL, and then no buffer object exists either.
    widget->makeCurrent();
    arrays.reset();
    vertexBuffer.reset();
    indexBuffer.reset();
}

void QtGeometry::initialize()
{
    indexBuffer->create();
    vertexBuffer->create();
    fillBuffers();
    // The array's setup is recorded once; a driver without vertex array objects gets it at
    // every draw instead.
    if ((arrays->isCreated() || arrays->create()) && indexBuffer->isCreated() && vertexBuffer->isCreated()) {
        arrays->bind();
        bindArrays();
        arrays->release();
    }
}

void QtGeometry::bindArrays()
{
    vertexBuffer->bind();
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    indexBuffer->bind();
}

void QtGeometry::draw()
{
    // Never draw from buffers that do not exist: without them the array pointers would be
    // taken as client memory addresses.
    if (count <= 0 || !indexBuffer->isCreated() || !vertexBuffer->isCreated())
        return;

    if (arrays->isCreated()) {
        arrays->bind();
        glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, nullptr);
        arrays->release();
        return;
    }
    bindArrays();
    glDrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, nullptr);
    glDisableClientState(GL_VERTEX_ARRAY);
    indexBuffer->release();
    vertexBuffer->release();
}
