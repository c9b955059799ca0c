#pragma once

#include <glib.h>

namespace covenly::layout {

// The character after the one `p` points at, in UTF-8 text. glib's g_utf8_next_char casts the constness
// of the text away; this keeps it.
inline const char* nextCharacter(const char* p) {
    return p + g_utf8_skip[static_cast<unsigned char>(*p)];
}

} // namespace covenly::layout
