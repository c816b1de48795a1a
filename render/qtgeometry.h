#ifndef NIVORA_RENDER_QTGEOMETRY_H
#define NIVORA_RENDER_QTGEOMETRY_H

#include <QObject>
#include <QScopedPointer>

class QOpenGLBuffer;
class QOpenGLVertexArrayObject;
class QOpenGLWidget;

// Geometry kept in two buffer objects (indices, positions) and drawn as a triangle strip
// through the fixed-function vertex array, the one attribute the shaders read
// (ftransform()). Where the driver has vertex array objects, one of them keeps that array's
// setup, so that a frame binds it and draws.
class QtGeometry : public QObject
{
    Q_OBJECT

public:
    explicit QtGeometry(QOpenGLWidget *widget);
    ~QtGeometry() override;

    // Both need the widget's context current; draw() also a program in use.
    void initialize();
    void draw();

protected:
    // Sets count and fills the two buffers, which exist when this is called.
    virtual void fillBuffers() = 0;

    QOpenGLWidget *widget;
    qint32 count;
    QScopedPointer<QOpenGLBuffer> indexBuffer;
    QScopedPointer<QOpenGLBuffer> vertexBuffer;

private:
    // Points the vertex array at the positions and binds the indices.
    void bindArrays();

    QScopedPointer<QOpenGLVertexArrayObject> arrays;
};

#endif
