#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>

namespace covenly {

// The JSON library holds text as UTF-8 std::string; the model holds QString. Both directions keep every
// character: a leading U+FEFF is text like any other (never taken for a byte-order mark), and a lone
// surrogate, which has no UTF-8 form, becomes U+FFFD rather than the toolkit's '?'.
std::string toUtf8String(const QString& text);
QString fromUtf8String(const std::string& text);

// The same conversions for byte arrays.
QByteArray utf8Bytes(const QString& text);
QString textFromUtf8(QByteArrayView bytes);

} // namespace covenly
