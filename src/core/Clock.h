#pragma once

#include <QDate>
#include <QDateTime>

// Today's date and the time of day as the program sees them. Every "today" of the program reads
// this clock, never the system's directly, so that a test can fix the moment it runs at.
class Clock
{
public:
    Clock() = delete;

    // The local date and time: the system's, or the moment a test fixed.
    static QDateTime now();
    // The date part of now().
    static QDate today();

    // Fixes the clock at that moment until reset(); an invalid moment is the same as reset().
    static void set(const QDateTime& moment);
    // The system's clock again.
    static void reset();
};
