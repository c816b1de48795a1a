#include "render/skyclock.h"

#include <QElapsedTimer>

namespace {

qint64 steadyMilliseconds()
{
    static QElapsedTimer process;
    if (!process.isValid())
        process.start();
    return process.elapsed();
}

double seconds(qint64 milliseconds)
{
    return double(milliseconds) / 1000.0;
}

} // namespace

SkyClock::SkyClock(Source clockSource)
    : source(clockSource ? std::move(clockSource) : Source(steadyMilliseconds))
    , start(source())
{
}

void SkyClock::restart()
{
    start = source();
}

SkyClock::Reading SkyClock::read() const
{
    return readingAt(source() - start);
}

SkyClock::Reading SkyClock::readingAt(qint64 milliseconds)
{
    // A source that steps back (it never should) reads as the start rather than as a time
    // before it.
    const qint64 elapsed = qMax<qint64>(0, milliseconds);
    const qint64 age = elapsed % renewalMilliseconds;
    Reading reading;
    reading.seconds = seconds(age);
    if (elapsed >= renewalMilliseconds && age < fadeMilliseconds) {
        reading.previousSeconds = seconds(renewalMilliseconds + age);
        reading.blend = double(age) / double(fadeMilliseconds);
    }
    return reading;
}

void SkyClock::watch()
{
    ++watching;
}

void SkyClock::unwatch()
{
    watching = qMax(0, watching - 1);
}

int SkyClock::watchers() const
{
    return watching;
}
