// Decides in which direction a strip of a printed chart was measured by comparing the measured
// screen colours with the expected ones.
#ifndef VELQUOR_MEASUREMENTORDER_H
#define VELQUOR_MEASUREMENTORDER_H

#include <QColor>
#include <QList>

class MeasurementOrder {
public:
    enum Result : int {
        // Measured patch i is target i; an extra measured patch, if any, is the last.
        Forward = 0,
        // Measured patch n - 1 - i is target i; an extra measured patch, if any, is the last.
        Backward = 1,
        // The first measured patch is extra; measured patch i + 1 is target i.
        ForwardShifted = 2,
        // The first measured patch is extra; measured patch n - i is target i.
        BackwardShifted = 3,
        Invalid = 4
    };

    // Euclidean distance of the red, green and blue components.
    static double distance(const QColor& a, const QColor& b);
    // One of Result. The limit per patch is factor × 384; measured may hold one colour more than targets.
    static int detect(const QList<QColor>& targets, const QList<QColor>& measured, double factor);
};

#endif
