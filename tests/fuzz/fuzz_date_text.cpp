// The date readers: parseDateText on any text, and the ISO 8601 reading of saved times, which must read
// back every time it writes.

#include "FuzzSupport.h"

#include "model/DateText.h"

using namespace covenly;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz::textOf(data, size);

    if (const std::optional<QDate> date = parseDateText(text)) {
        FUZZ_CHECK(date->isValid(), text);
        // Only YYYY-MM-DD is ever accepted.
        FUZZ_CHECK(text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-', text);
        const QString written = dateText(*date);
        FUZZ_CHECK(parseDateText(written) == date, text + u" -> "_s + written);
        FUZZ_CHECK(formatPdfDate(text) != QStringLiteral("-"), text);
    } else {
        FUZZ_CHECK(formatPdfDate(text) == QStringLiteral("-"), text);
    }

    if (const std::optional<Timestamp> time = parseIsoDateTime(text)) {
        const QString written = isoDateTimeText(*time);
        const std::optional<Timestamp> back = parseIsoDateTime(written);
        FUZZ_CHECK(back && *back == *time, text + u" -> "_s + written);
    }
    return 0;
}
