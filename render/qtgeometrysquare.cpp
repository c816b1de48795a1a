#include "render/qtgeometrysquare.h"

#include <QOpenGLBuffer>
#include <QVector>

namespace {

struct Position
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

static_assert(sizeof(Position) == 12, "three packed floats");

template <typename T>
void upload(QOpenGLBuffer &buffer, const QVector<T> &data)
{
    buffer.bind();
    buffer.allocate(data.constData(), int(data.size() * int(sizeof(T))));
    buffer.release();
}

} // namespace

QtGeometrySquare::QtGeometrySquare(QOpenGLWidget *owner)
    : QtGeometry(owner)
{
    setObjectName(QStringLiteral("QtGeometrySquare"));
}

QtGeometrySquare::~QtGeometrySquare() = default;

void QtGeometrySquare::fillBuffers()
{
    count = 4;

    QVector<quint16> indices(count);
    for (int i = 0; i < count; ++i)
        indices[i] = quint16(i);
    upload(*indexBuffer, indices);

    // Drawn as a strip: triangles (0, 1, 2) and (2, 1, 3).
    QVector<Position> positions(count);
    positions[0] = {-1.0f, -1.0f, 0.0f};
    positions[1] = {-1.0f, 1.0f, 0.0f};
    positions[2] = {1.0f, -1.0f, 0.0f};
    positions[3] = {1.0f, 1.0f, 0.0f};
    upload(*vertexBuffer, positions);
}
