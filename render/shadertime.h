#ifndef NIVORA_RENDER_SHADERTIME_H
#define NIVORA_RENDER_SHADERTIME_H

#include <QtGlobal>

// Seconds for the "iTime" uniform: worked out in double precision and rounded to single
// precision once, so that the only loss is that of the uniform itself (below 0.25 ms for
// the hour and a few seconds that SkyClock hands out).
inline float shaderSeconds(double seconds)
{
    return static_cast<float>(seconds);
}

inline float shaderTime(qint64 milliseconds)
{
    return shaderSeconds(double(milliseconds) / 1000.0);
}

#endif
