/*
 * Evaluates the envelope as a fraction of full scale and rounds it to 0..127. Curves 0 and 1 rise
 * from 1 - depth to full over the envelope time; curves 2 and 3 hold full and then fall to 1 -
 * depth within the envelope time that ends one sub-step before the period's end.
 */
#include "pattern/engine/effects/ExpressionCurve.h"

#include <algorithm>
#include <cmath>

namespace pattern
{
namespace
{
    double square (double a) noexcept { return a * a; }

    double rising (int curve, double t, double v, double x) noexcept
    {
        if (x >= v)
            return 1.0;
        // With depth 100 and x at half the time, curve 0 gives 0.25 (value 32) and curve 1 gives
        // 0.75 (value 95).
        return curve == 0 ? (1.0 - t) + t * square (x / v) : 1.0 - t * square ((x - v) / v);
    }

    double falling (int curve, double t, double v, double P, double A, double x) noexcept
    {
        const double w = P - v - A;
        if (x < w)
            return 1.0;
        if (x > P)
            return 1.0 - t;
        if (curve == 2)
            return w > 0 ? 1.0 - t * square ((x + A - (P - v)) / v) : 1.0 - t * square ((x + A) / v);
        if (w > 0)
            return x > P - A ? 1.0 - t : (1.0 - t) + t * square ((x + A - P) / v);
        return (1.0 - t) + t * square ((x + A - v) / v);
    }
} // namespace

int expressionValue (const ExpressionCurveShape& shape, double xMs) noexcept
{
    const int curve = shape.curve;
    if (curve < 0 || curve > 3)
        return 127;
    const double t = shape.depthPercent / 100.0;
    // The time table starts at 10 ms; a zero time from elsewhere must not divide by zero.
    const double v = std::max (shape.timeMs, 1.0);

    if (curve <= 1)
    {
        const double e = std::clamp (rising (curve, t, v, xMs), 0.0, 1.0);
        return (int) (e * 127.0 + 0.5);
    }
    const double e = std::clamp (falling (curve, t, v, shape.periodMs, shape.subStepMs, xMs), 0.0, 1.0);
    // Falling values are rounded down from half a step below, so full scale gives 126 and zero
    // gives 0.
    return (int) std::max (0.0, e * 127.0 - 0.5);
}
} // namespace pattern
