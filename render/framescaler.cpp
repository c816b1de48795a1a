#include "render/framescaler.h"

#include <QtGlobal>

#include <algorithm>

namespace {

// Eighths, so that a scaled frame of an even size is a whole number of pixels more often.
const double steps[] = {1.0, 0.875, 0.75, 0.625, FrameScaler::lowestScale};
const int stepCount = int(sizeof(steps) / sizeof(steps[0]));

// Frames judged at once: a fifth of a second at 40 frames a second.
const int windowFrames = 8;
// Stepping down aims at frames that take this share of the interval, so that the next
// frames keep the cadence with room for a busy moment.
const double downTarget = 0.8;
// Stepping up needs frames at the larger scale to take at most this share, in this many
// windows in a row: far enough below downTarget and the interval that a step up is not
// followed by a step down.
const double upTarget = 0.7;
const int upWindows = 3;

} // namespace

FrameScaler::FrameScaler(int intervalMs)
    : interval(qMax(1, intervalMs))
{
}

void FrameScaler::setInterval(int intervalMs)
{
    interval = qMax(1, intervalMs);
    frames.clear();
    roomyWindows = 0;
}

void FrameScaler::addFrame(double milliseconds)
{
    frames.append(milliseconds);
    if (frames.size() >= windowFrames)
        judge();
}

double FrameScaler::scale() const
{
    return steps[step];
}

double FrameScaler::costAt(int to, double cost) const
{
    const double ratio = steps[to] / steps[step];
    return cost * ratio * ratio;
}

void FrameScaler::judge()
{
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    const double cost = frames.at(frames.size() / 2);
    frames.clear();

    if (cost > interval) {
        // Down to the first step whose frames should fit, at least one, at most the lowest.
        int to = step + 1;
        while (to < stepCount - 1 && costAt(to, cost) > downTarget * interval)
            ++to;
        step = qMin(to, stepCount - 1);
        roomyWindows = 0;
        return;
    }
    if (step > 0 && costAt(step - 1, cost) <= upTarget * interval) {
        if (++roomyWindows >= upWindows) {
            --step;
            roomyWindows = 0;
        }
        return;
    }
    roomyWindows = 0;
}
