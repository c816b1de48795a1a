#ifndef NIVORA_RENDER_SKYCLOCK_H
#define NIVORA_RENDER_SKYCLOCK_H

#include <QtGlobal>

#include <functional>

// The clock of "iTime", shared by the widgets that show one sky. Single precision holds a
// few thousand seconds to a fraction of a millisecond, and the shader's hashes and noise
// lose their finest digits as the time grows, so the time it hands out never grows past
// an hour and a few seconds:
// - it starts anew (at 0) when told that nobody sees the sky (see restart());
// - watched without a pause, the sky is renewed every hour: for a few seconds two pictures
//   are drawn, the old one running on and the new one, from 0, blended over it with a
//   weight that climbs from 0 to 1, so that the sky changes as weather does.
// What it hands out is a pure function of the source's milliseconds since the last
// restart, so widgets that ask at the same moment draw the same, and a source that jumps
// (a test's) gets what a continuous run would have got.
class SkyClock
{
public:
    // Milliseconds of a monotonic clock.
    using Source = std::function<qint64()>;

    static constexpr qint64 renewalMilliseconds = 3600 * 1000;
    static constexpr qint64 fadeMilliseconds = 4000;

    // What to draw now: the sky at `seconds` and, while a renewal fades in, below it the
    // old sky at `previousSeconds`, with the new one blended over it at weight `blend`
    // (from 0 towards 1); otherwise `blend` is 1 and the old sky is not drawn.
    struct Reading
    {
        double seconds = 0.0;
        double previousSeconds = 0.0;
        double blend = 1.0;
        bool fading() const { return blend < 1.0; }
    };

    // Counts from the construction; by default on a steady clock of the process.
    explicit SkyClock(Source source = Source());

    // A new time base, from now: for moments at which no picture of this sky is seen (it
    // is shown after being hidden everywhere, the displays wake).
    void restart();
    Reading read() const;

    // The widgets that show this sky now. restart() is for the first of them to be shown.
    void watch();
    void unwatch();
    int watchers() const;

    // The reading `milliseconds` after a restart.
    static Reading readingAt(qint64 milliseconds);

private:
    Source source;
    qint64 start = 0;
    int watching = 0;
};

#endif
