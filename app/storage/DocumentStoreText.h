#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace covenly {

// The UTF-8 form of a document; nothing is added before the text, and a lone surrogate becomes U+FFFD.
QByteArray encodeDocumentText(const QString& text);

// The text of UTF-8 bytes, or none when they are not well-formed UTF-8 (a stray byte, a cut sequence, an
// overlong form, an encoded surrogate). A leading U+FEFF is kept: it is part of the text.
std::optional<QString> decodeDocumentText(QByteArrayView bytes);

} // namespace covenly
