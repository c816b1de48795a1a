// Preloaded into the real program by the suites that count its frames; not part of the
// program itself. Every buffer swap of the process, whichever context and surface it is in,
// appends one line to the file named by NIVORA_SWAP_COUNT_FILE:
//
//   <swap returned, CLOCK_MONOTONIC ns>
//
// A window may present its frames through more than one context (Qt's composition in one,
// a widget's own swaps in another), so the count is taken at the window system's entry
// points rather than per context.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using GlxSwap = void (*)(void *, unsigned long);
using EglSwap = unsigned int (*)(void *, void *);

int countFd = -2; // -2: not opened yet; -1: no file

long long now()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Appending keeps each line whole even when two threads swap at once.
int countFile()
{
    if (countFd == -2) {
        const char *path = std::getenv("NIVORA_SWAP_COUNT_FILE");
        countFd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    return countFd;
}

void noteSwap()
{
    if (countFile() < 0)
        return;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n", now());
    if (n > 0 && write(countFd, line, static_cast<size_t>(n)) < 0)
        countFd = -1;
}

template <typename T>
T next(const char *name)
{
    return reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

void glXSwapBuffers(void *display, unsigned long drawable)
{
    static const auto real = next<GlxSwap>("glXSwapBuffers");
    real(display, drawable);
    noteSwap();
}

unsigned int eglSwapBuffers(void *display, void *surface)
{
    static const auto real = next<EglSwap>("eglSwapBuffers");
    const unsigned int swapped = real(display, surface);
    if (swapped)
        noteSwap();
    return swapped;
}

} // extern "C"
