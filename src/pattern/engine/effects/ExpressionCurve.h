#pragma once
// The value of the expression envelope (controller 11) at a moment of its cycle.
// Pure arithmetic, callable from any thread.

namespace pattern
{
struct ExpressionCurveShape
{
    int curve = 0;             // 0, 1 rise after the cycle start; 2, 3 fall before its end
    int depthPercent = 100;
    double timeMs = 250.0;     // the envelope time
    double periodMs = 500.0;   // the cycle
    double subStepMs = 20.8;   // one MIDI clock
};

/** The controller value 0..127 at xMs milliseconds after the cycle start; any curve
    other than 0..3 gives 127. */
int expressionValue (const ExpressionCurveShape& shape, double xMs) noexcept;
} // namespace pattern
