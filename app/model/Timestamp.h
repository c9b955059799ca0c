#pragma once

#include <chrono>
#include <cstdint>

namespace covenly {

// A saved time with microseconds. `wallClock` holds the calendar date and clock time as written (counted
// as if they were UTC); `utc` says whether that time is in UTC or is a local time without a zone, which is
// what this system stores. QDateTime keeps milliseconds only, so it cannot carry these times.
struct Timestamp {
    std::chrono::sys_time<std::chrono::microseconds> wallClock{};
    bool utc = false;

    // The current local time, with microseconds.
    static Timestamp nowLocal();

    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// Whole microseconds since 1970-01-01T00:00:00Z, now.
std::int64_t microsecondsSinceEpochNow();

} // namespace covenly
