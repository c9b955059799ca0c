#pragma once

#include "pdf/Flate.h"

#include <QByteArray>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <optional>

namespace covenly {

// The data of a stream compressed with Flate alone, as cairo writes its streams, inflated, or of a stream
// without a filter as it is; nothing for a stream with any other filter, parameters for its filter, or
// damaged data.
std::optional<QByteArray> inflatedStreamData(QPDFObjectHandle stream);

// Gives every page one content stream with its data decoded, for the steps that read and rewrite page
// content to work on plain bytes; the writer compresses each once, at the end.
void decodePageContents(QPDF& pdf);

// Gives the stream `data` compressed at `level`, written as it is: the writer leaves it alone, rather
// than inflating and compressing it again at its own level.
void replaceWithDeflated(QPDFObjectHandle stream, const QByteArray& data, FlateLevel level);
// The same with data compressed already.
void replaceWithCompressed(QPDFObjectHandle stream, const QByteArray& compressed);

} // namespace covenly
