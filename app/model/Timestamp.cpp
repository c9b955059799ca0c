/*
 * Reads the system clock in microseconds, as local wall-clock time or as a plain UTC count.
 */
#include "model/Timestamp.h"

#include <QDateTime>

namespace covenly {

Timestamp Timestamp::nowLocal() {
    using namespace std::chrono;
    const auto utcNow = floor<microseconds>(system_clock::now());
    // The zone's offset at this instant, daylight saving included.
    const qint64 ms = duration_cast<milliseconds>(utcNow.time_since_epoch()).count();
    const int offsetSeconds = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc();
    // At an offset of 7200 seconds, 12:00:00.123456 UTC becomes 14:00:00.123456; the offset
    // lookup's milliseconds do not cut the result.
    return Timestamp{utcNow + seconds(offsetSeconds), false};
}

std::int64_t microsecondsSinceEpochNow() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace covenly
