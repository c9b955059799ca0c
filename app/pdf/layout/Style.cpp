/*
 * Turns a "#rrggbb" string into channels from 0 to 1: "#ff8000" gives 1, about 0.502 and 0.
 */
#include "pdf/layout/Style.h"

namespace covenly::layout {

Color Color::fromHex(const QString& hex) {
    if (hex.size() != 7 || hex[0] != u'#')
        return {};
    bool ok = false;
    const uint v = hex.mid(1).toUInt(&ok, 16);
    if (!ok)
        return {};
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

} // namespace covenly::layout
