#include "shadercost.h"

#include "benchstats.h"
#include "render/shadertime.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QScopedPointer>
#include <QSize>
#include <QTextStream>
#include <QVector2D>
#include <QtGui/qopengl.h>

namespace bench {

namespace {

// The square the render widget draws: positions, texture coordinates and strip indices.
const GLfloat positions[] = {-1, -1, 0, -1, 1, 0, 1, -1, 0, 1, 1, 0};
const GLfloat texCoords[] = {0, 1, 0, 0, 1, 1, 1, 0};
const GLushort indices[] = {0, 1, 2, 3};

// Probe size: an odd height puts a row exactly at p.y = 0, where the cloud term vanishes.
const int probeWidth = 64;
const int probeHeight = 33;

enum Source { Shipped = 0, Reference = 1 };
enum Kind { NoBolt = 0, Bolt = 1 };

// Both programs in one context of their own, drawing the square off screen the way the render
// widget draws it: the same fixed state and projection, the two uniforms, one draw of four
// indices from buffers.
class BareSquare : protected QOpenGLFunctions
{
public:
    ~BareSquare()
    {
        // The GL objects belong to this context.
        if (context.isValid() && context.makeCurrent(&surface)) {
            for (auto &program : programs)
                program.reset();
            target.reset();
            probe.reset();
            glDeleteBuffers(3, buffers);
            context.doneCurrent();
        }
    }

    bool initialize(QString *error)
    {
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        surface.setFormat(format);
        surface.create();
        context.setFormat(format);
        if (!context.create() || !context.makeCurrent(&surface)) {
            *error = QStringLiteral("no OpenGL context");
            return false;
        }
        initializeOpenGLFunctions();
        const QString prefixes[2] = {QStringLiteral(":/shader/"), QStringLiteral(":/shader/reference/")};
        for (int i : {Shipped, Reference}) {
            programs[i].reset(new QOpenGLShaderProgram);
            if (!programs[i]->addShaderFromSourceFile(QOpenGLShader::Vertex, prefixes[i] + QStringLiteral("vertex.glsl"))
                || !programs[i]->addShaderFromSourceFile(QOpenGLShader::Fragment, prefixes[i] + QStringLiteral("fragment.glsl"))
                || !programs[i]->link()) {
                *error = prefixes[i] + QStringLiteral(": ") + programs[i]->log();
                return false;
            }
        }

        glGenBuffers(3, buffers);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, sizeof texCoords, texCoords, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        glBufferData(GL_ARRAY_BUFFER, sizeof positions, positions, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);

        probe.reset(new QOpenGLFramebufferObject(probeWidth, probeHeight));

        ::glMatrixMode(GL_PROJECTION);
        ::glLoadIdentity();
        ::glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
        ::glMatrixMode(GL_MODELVIEW);
        ::glLoadIdentity();
        return true;
    }

    // Waits until the GL has done all it was given.
    void finish() { glFinish(); }

    // Draws one frame of the given shaders into a framebuffer of `size` and waits until the
    // GL has drawn it.
    void drawFrame(Source which, const QSize &size, float seconds)
    {
        if (!target || target->size() != size)
            target.reset(new QOpenGLFramebufferObject(size));
        target->bind();
        drawSquare(which, size, seconds);
        glFinish();
    }

    // Whether the reference picture at this shader time has a lightning bolt: without one,
    // the middle row of the probe is exactly black; the bolt's glow reaches every pixel.
    bool hasBolt(float seconds)
    {
        probe->bind();
        drawSquare(Reference, probe->size(), seconds);
        uchar row[probeWidth * 4];
        glReadPixels(0, probeHeight / 2, probeWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        for (int i = 0; i < probeWidth * 4; i += 4) {
            if (row[i] > 1 || row[i + 1] > 1 || row[i + 2] > 1)
                return true;
        }
        return false;
    }

private:
    void drawSquare(Source which, const QSize &size, float seconds)
    {
        glViewport(0, 0, size.width(), size.height());
        QOpenGLShaderProgram &program = *programs[which];
        program.bind();
        program.setUniformValue("iResolution", QVector2D(float(size.width()), float(size.height())));
        program.setUniformValue("iTime", seconds);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[0]);
        glDrawElements(GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    QScopedPointer<QOpenGLShaderProgram> programs[2];
    GLuint buffers[3] = {0, 0, 0};
    QScopedPointer<QOpenGLFramebufferObject> target;
    QScopedPointer<QOpenGLFramebufferObject> probe;
};

// Summed over frames: wall-clock milliseconds from the draw call until glFinish returned,
// and the processor time of the process meanwhile (the rasteriser's threads included).
struct Cost
{
    double ms = 0.0;
    double cpuMs = 0.0;
    int frames = 0;

    Cost &operator+=(const Cost &other)
    {
        ms += other.ms;
        cpuMs += other.cpuMs;
        frames += other.frames;
        return *this;
    }
};

QString fmt(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

void printCostRow(const QSize &size, const QString &frames, const Cost &shipped, const Cost &reference, double target)
{
    QTextStream out(stdout);
    const QString viewport = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    out << "| " << viewport << " | " << frames << " | " << shipped.frames << " | ";
    if (shipped.frames == 0 || reference.frames == 0 || reference.ms <= 0.0 || reference.cpuMs <= 0.0) {
        out << "| | | | <= " << fmt(target, 1) << "x | no data |\n";
        return;
    }
    const double ratio = shipped.ms / reference.ms;
    out << fmt(shipped.ms / shipped.frames) << " | " << fmt(reference.ms / reference.frames) << " | "
        << fmt(ratio, 3) << "x | " << fmt(shipped.cpuMs / reference.cpuMs, 3) << "x | <= " << fmt(target, 1) << "x | "
        << (ratio <= target ? "met" : "MISSED") << " |\n";
    out.flush();
}

} // namespace

bool runShaderCost(bool quick)
{
    BareSquare square;
    QString error;
    if (!square.initialize(&error)) {
        QTextStream(stderr) << "shader cost: " << error << '\n';
        return false;
    }

    // The schedule: shader times of the widget's clock in 25 ms steps over twenty seconds, so
    // that bolts come at their natural rate. 1920x1080 draws an evenly spaced sample of it.
    const int steps = 800;
    struct Run
    {
        QSize size;
        int stride;
    };
    const QVector<Run> runs = {{QSize(640, 480), quick ? 4 : 1}, {QSize(1920, 1080), quick ? 32 : 8}};

    for (const Run &run : runs) {
        // The first frame of each kind for each program beforehand: llvmpipe builds its code
        // for a program at its first draws.
        bool warmed[2] = {false, false};
        for (int j = 0; j < steps && !(warmed[NoBolt] && warmed[Bolt]); j += run.stride) {
            const float seconds = shaderTime(qint64(25) * j);
            const Kind kind = square.hasBolt(seconds) ? Bolt : NoBolt;
            if (!warmed[kind]) {
                square.drawFrame(Shipped, run.size, seconds);
                square.drawFrame(Reference, run.size, seconds);
                warmed[kind] = true;
            }
        }

        // Each frame of the schedule drawn by both programs in turn, the order alternating,
        // so that a change of load on the machine falls on both alike.
        Cost costs[2][2];
        for (int j = 0; j < steps; j += run.stride) {
            const float seconds = shaderTime(qint64(25) * j);
            const Kind kind = square.hasBolt(seconds) ? Bolt : NoBolt;
            for (int turn = 0; turn < 2; ++turn) {
                const Source which = (turn + j / run.stride) % 2 == 0 ? Shipped : Reference;
                square.finish();
                const qint64 cpu0 = processCpuNs();
                const qint64 t0 = monotonicNs();
                square.drawFrame(which, run.size, seconds);
                Cost frame;
                frame.ms = (monotonicNs() - t0) / 1e6;
                frame.cpuMs = (processCpuNs() - cpu0) / 1e6;
                frame.frames = 1;
                costs[which][kind] += frame;
            }
        }

        Cost all[2];
        for (int which : {Shipped, Reference})
            all[which] = Cost(costs[which][NoBolt]) += costs[which][Bolt];
        const QString every = run.stride == 1 ? QString() : QStringLiteral(", 1 in %1").arg(run.stride);
        printCostRow(run.size, QStringLiteral("all") + every, all[Shipped], all[Reference], 0.5);
        printCostRow(run.size, QStringLiteral("with a bolt") + every, costs[Shipped][Bolt], costs[Reference][Bolt], 0.4);
        printCostRow(run.size, QStringLiteral("without a bolt") + every, costs[Shipped][NoBolt], costs[Reference][NoBolt], 1.0);
    }
    return true;
}

} // namespace bench
