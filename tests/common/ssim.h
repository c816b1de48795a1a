#ifndef NIVORA_TESTS_SSIM_H
#define NIVORA_TESTS_SSIM_H

#include <QVector>

// The structural similarity of two pictures of one size, given as luminance from 0 to 1,
// row after row: the mean over 8x8 windows, every 4 pixels across and down, of
// (2 mean_a mean_b + c1)(2 cov + c2) / ((mean_a^2 + mean_b^2 + c1)(var_a + var_b + c2)),
// with the usual c1 = 0.01^2 and c2 = 0.03^2. 1 for the same picture; a blur, a shift or a
// blocky scaling lowers it where the picture has detail, a black edge where it has light.
inline double ssim(const QVector<float> &a, const QVector<float> &b, int width, int height)
{
    const int window = 8;
    const int stride = 4;
    const double c1 = 0.01 * 0.01;
    const double c2 = 0.03 * 0.03;
    double sum = 0.0;
    int windows = 0;
    const auto starts = [&](int length) {
        QVector<int> at;
        for (int start = 0; start + window <= length; start += stride)
            at << start;
        if (!at.isEmpty() && at.last() + window < length)
            at << length - window; // the last pixels, where an edge would show, are in one too
        return at;
    };
    const QVector<int> columns = starts(width);
    for (const int top : starts(height)) {
        for (const int left : columns) {
            double meanA = 0, meanB = 0, squareA = 0, squareB = 0, product = 0;
            for (int y = top; y < top + window; ++y) {
                for (int x = left; x < left + window; ++x) {
                    const double va = a.at(y * width + x);
                    const double vb = b.at(y * width + x);
                    meanA += va;
                    meanB += vb;
                    squareA += va * va;
                    squareB += vb * vb;
                    product += va * vb;
                }
            }
            const double n = window * window;
            meanA /= n;
            meanB /= n;
            const double varianceA = squareA / n - meanA * meanA;
            const double varianceB = squareB / n - meanB * meanB;
            const double covariance = product / n - meanA * meanB;
            sum += (2 * meanA * meanB + c1) * (2 * covariance + c2)
                / ((meanA * meanA + meanB * meanB + c1) * (varianceA + varianceB + c2));
            ++windows;
        }
    }
    return windows ? sum / windows : 1.0;
}

// The least structural similarity the sky keeps when drawn at a scale from 0.875 down to 0.5
// and scaled up with linear filtering, against the sky drawn at full size at the same moment.
// Measured with llvmpipe at 321x181 (where the picture has the most detail for its pixels)
// over the same-picture test's times: 0.9956 at the worst (a bolt in view, scale 0.5), 0.998
// and above without a bolt, 0.9987 and above at 1920x1080. Scaled up without filtering the
// same rows give 0.9875 to 0.9941 at scales 0.75 and below.
const double scaledSkyFloor = 0.993;

// Rec. 709 luminance of linear RGB.
inline float luminance(float red, float green, float blue)
{
    return 0.2126f * red + 0.7152f * green + 0.0722f * blue;
}

#endif
