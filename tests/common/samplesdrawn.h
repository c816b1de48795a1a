#ifndef NIVORA_TESTS_SAMPLESDRAWN_H
#define NIVORA_TESTS_SAMPLESDRAWN_H

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include <functional>

// Runs `draw` in the current OpenGL context and answers whether it drew anything: an
// occlusion query (GL_SAMPLES_PASSED) around it.
inline bool samplesDrawn(const std::function<void()> &draw)
{
    auto *gl = QOpenGLContext::currentContext()->extraFunctions();
    GLuint query = 0;
    gl->glGenQueries(1, &query);
    gl->glBeginQuery(GL_SAMPLES_PASSED, query);
    draw();
    gl->glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    gl->glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    gl->glDeleteQueries(1, &query);
    return samples > 0;
}

#endif
