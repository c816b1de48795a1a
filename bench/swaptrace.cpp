// Preloaded into the program by `nivora_bench launch`; not part of the program itself.
// At the first buffer swap it writes one line to the file descriptor named by
// NIVORA_BENCH_TRACE_FD:
//
//   <swap returned, CLOCK_MONOTONIC ns> <ns in glCompileShader> <ns in glLinkProgram>
//   <ns in the first glDrawElements> <first glDrawElements called, CLOCK_MONOTONIC ns>
//
// and when the program exits a second line:
//
//   <last swap returned> <this library's exit handler ran> <last glDrawElements called>
//
// all CLOCK_MONOTONIC ns
//
// so that the time from an input to the exit can be split into the frame that was still
// being drawn and the tear-down after it.
// The compile and link times sum every call made before that swap. The first draw of the
// square is where the software rasteriser turns the linked program into machine code.
// With NIVORA_BENCH_FRAMES_FD set (`nivora_bench fps` and `rate`), every buffer swap also writes a line
// to that descriptor:
//
//   <swap returned, CLOCK_MONOTONIC ns> <the shader time of the last square drawn before it>
//
// The shader time is the last single float given to glUniform1f or glUniform1fv before the
// square's glDrawElements: "iTime" is the one single-float uniform the square's program has.
// Whenever a pair of floats, both above 0, goes to glUniform2f or glUniform2fv (the program
// gives "iResolution" only when it changes) it also writes
//
//   resolution <width> <height>
//
// so that the size the picture is drawn at shows its scale.
// Only the OpenGL entry points are wrapped; nothing of the window system is included.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void glDrawElements(unsigned int mode, int count, unsigned int type, const void *indices);

namespace {

using Function = void (*)();
using GetProcAddress = Function (*)(const unsigned char *);
using SwapBuffers = void (*)(void *, unsigned long);
using ShaderCall = void (*)(unsigned int);
using DrawElements = void (*)(unsigned int, int, unsigned int, const void *);
using Uniform1f = void (*)(int, float);
using Uniform1fv = void (*)(int, int, const float *);
using Uniform2f = void (*)(int, float, float);
using Uniform2fv = void (*)(int, int, const float *);

ShaderCall realCompileShader = nullptr;
ShaderCall realLinkProgram = nullptr;
Uniform1f realUniform1f = nullptr;
Uniform1fv realUniform1fv = nullptr;
Uniform2f realUniform2f = nullptr;
Uniform2fv realUniform2fv = nullptr;
float lastUniform1f = -1;
float drawnTime = -1;
int framesFd = -2; // -2: not read from the environment yet; -1: none
long long compileNs = 0;
long long linkNs = 0;
long long firstDrawNs = -1;
long long firstDrawAt = 0;
bool reported = false;
long long lastSwap = 0;
long long lastDrawAt = 0;

long long now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void compileShader(unsigned int shader)
{
    const long long t0 = now();
    realCompileShader(shader);
    if (!reported)
        compileNs += now() - t0;
}

void linkProgram(unsigned int program)
{
    const long long t0 = now();
    realLinkProgram(program);
    if (!reported)
        linkNs += now() - t0;
}

void uniform1f(int location, float value)
{
    lastUniform1f = value;
    realUniform1f(location, value);
}

void uniform1fv(int location, int count, const float *values)
{
    if (count == 1 && values)
        lastUniform1f = values[0];
    realUniform1fv(location, count, values);
}

int framesDescriptor();

void noteResolution(float width, float height)
{
    if (width <= 0 || height <= 0 || framesDescriptor() < 0)
        return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "resolution %.0f %.0f\n", static_cast<double>(width),
                                static_cast<double>(height));
    if (n > 0 && write(framesFd, line, static_cast<size_t>(n)) < 0)
        framesFd = -1;
}

void uniform2f(int location, float x, float y)
{
    noteResolution(x, y);
    realUniform2f(location, x, y);
}

void uniform2fv(int location, int count, const float *values)
{
    if (count == 1 && values)
        noteResolution(values[0], values[1]);
    realUniform2fv(location, count, values);
}

int framesDescriptor()
{
    if (framesFd == -2) {
        const char *text = std::getenv("NIVORA_BENCH_FRAMES_FD");
        framesFd = text ? std::atoi(text) : -1;
    }
    return framesFd;
}

// Whether `text` names the entry point `name` or its ARB form.
bool names(const char *text, const char *name)
{
    const std::size_t length = std::strlen(name);
    return !std::strncmp(text, name, length) && (!text[length] || !std::strcmp(text + length, "ARB"));
}

// Keeps the driver's `real` entry point in `kept` and hands out `wrapper` instead.
template <typename T>
Function wrapWith(Function real, T &kept, T wrapper)
{
    kept = reinterpret_cast<T>(real);
    return reinterpret_cast<Function>(wrapper);
}

Function wrap(const unsigned char *name, Function real)
{
    if (!real || !name)
        return real;
    const char *text = reinterpret_cast<const char *>(name);
    if (names(text, "glCompileShader"))
        return wrapWith<ShaderCall>(real, realCompileShader, &compileShader);
    if (names(text, "glLinkProgram"))
        return wrapWith<ShaderCall>(real, realLinkProgram, &linkProgram);
    if (!std::strcmp(text, "glDrawElements"))
        return reinterpret_cast<Function>(&glDrawElements);
    if (names(text, "glUniform1f"))
        return wrapWith<Uniform1f>(real, realUniform1f, &uniform1f);
    if (names(text, "glUniform1fv"))
        return wrapWith<Uniform1fv>(real, realUniform1fv, &uniform1fv);
    if (names(text, "glUniform2f"))
        return wrapWith<Uniform2f>(real, realUniform2f, &uniform2f);
    if (names(text, "glUniform2fv"))
        return wrapWith<Uniform2fv>(real, realUniform2fv, &uniform2fv);
    return real;
}

template <typename T>
T next(const char *name)
{
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

Function glXGetProcAddress(const unsigned char *name)
{
    static const auto real = next<GetProcAddress>("glXGetProcAddress");
    return wrap(name, real ? real(name) : nullptr);
}

Function glXGetProcAddressARB(const unsigned char *name)
{
    static const auto real = next<GetProcAddress>("glXGetProcAddressARB");
    return wrap(name, real ? real(name) : nullptr);
}

void glDrawElements(unsigned int mode, int count, unsigned int type, const void *indices)
{
    static const auto real = next<DrawElements>("glDrawElements");
    const long long t0 = now();
    lastDrawAt = t0;
    drawnTime = lastUniform1f;
    real(mode, count, type, indices);
    if (firstDrawNs < 0) {
        firstDrawAt = t0;
        firstDrawNs = now() - t0;
    }
}

void glXSwapBuffers(void *display, unsigned long drawable)
{
    static const auto real = next<SwapBuffers>("glXSwapBuffers");
    real(display, drawable);
    lastSwap = now();
    if (framesDescriptor() >= 0) {
        char frame[64];
        const int n = std::snprintf(frame, sizeof frame, "%lld %.6f\n", lastSwap, static_cast<double>(drawnTime));
        if (n > 0 && write(framesFd, frame, static_cast<size_t>(n)) < 0)
            framesFd = -1;
    }
    if (reported)
        return;
    reported = true;
    const long long swapped = lastSwap;
    const char *fdText = std::getenv("NIVORA_BENCH_TRACE_FD");
    if (!fdText)
        return;
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%lld %lld %lld %lld %lld\n", swapped, compileNs, linkNs,
                                firstDrawNs < 0 ? 0 : firstDrawNs, firstDrawNs < 0 ? swapped : firstDrawAt);
    if (n > 0 && write(std::atoi(fdText), line, static_cast<size_t>(n)) < 0)
        return;
}

} // extern "C"

namespace {

// Runs when the program exits (after main returns), in this library's destructor.
__attribute__((destructor)) void reportExit()
{
    const long long exiting = now();
    const char *fdText = std::getenv("NIVORA_BENCH_TRACE_FD");
    if (!fdText || !reported)
        return;
    char line[96];
    const int n = std::snprintf(line, sizeof line, "%lld %lld %lld\n", lastSwap, exiting, lastDrawAt);
    if (n > 0 && write(std::atoi(fdText), line, static_cast<size_t>(n)) < 0)
        return;
}

} // namespace
