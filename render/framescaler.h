#ifndef NIVORA_RENDER_FRAMESCALER_H
#define NIVORA_RENDER_FRAMESCALER_H

#include <QVector>

// Chooses the scale at which the render widget draws its picture, from what its frames cost:
// the time from the start of a paint to the end of its buffer swap. A frame that costs more
// than the repaint interval cannot keep the cadence, so the scale steps down (width and
// height alike) to one whose frames should fit; when frames at the next larger scale would
// fit with room to spare, time after time, it steps up again. The band between the two keeps
// it where it is, so that it does not swing to and fro. It never goes below half the width
// and half the height. Pure logic: frame times in, scale out.
class FrameScaler
{
public:
    explicit FrameScaler(int intervalMs = 25);

    // The milliseconds between two repaints; the frames measured so far are forgotten.
    void setInterval(int intervalMs);
    // One frame's cost in milliseconds, at the current scale.
    void addFrame(double milliseconds);
    // The scale per axis, 1 at the start: one of 1, 0.875, 0.75, 0.625 and 0.5.
    double scale() const;

    static constexpr double lowestScale = 0.5;

private:
    // Judges one window of frames by its median, which one slow frame (the first after a
    // change, a busy moment of the machine) does not move.
    void judge();
    // The cost a frame at step `to` would have, from `cost` at the current step: the work of
    // a frame goes with its pixels, the square of the scale.
    double costAt(int to, double cost) const;

    int interval;
    int step = 0;
    int roomyWindows = 0; // windows in a row whose frames would fit one step up
    QVector<double> frames;
};

#endif
