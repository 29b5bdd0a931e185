// The clock service: the one place that says what today is. Every form asks it, so
// tests can pin the date.
#pragma once

#include <QDate>
#include <QDateTime>

namespace lumhold::text {

class Clock {
  public:
    // Today's date: the system date, or the pinned one.
    static QDate today();
    // The current date and time: the system's, or the pinned date at the pinned time.
    static QDateTime now();

    // Pins today (and now) to a fixed moment until unpin() is called.
    static void pin(const QDateTime& moment);
    static void pin(const QDate& date) { pin(QDateTime(date, QTime(8, 0))); }
    static void unpin();
};

// Pins the clock for the lifetime of the object; tests use it.
class PinnedClock {
  public:
    explicit PinnedClock(const QDate& date) { Clock::pin(date); }
    explicit PinnedClock(const QDateTime& moment) { Clock::pin(moment); }
    ~PinnedClock() { Clock::unpin(); }
    PinnedClock(const PinnedClock&) = delete;
    PinnedClock& operator=(const PinnedClock&) = delete;
};

}  // namespace lumhold::text
