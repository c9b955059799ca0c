/*
 * Converts between raw bytes and zlib-wrapped Flate data, inflating chunk by chunk through one
 * zlib stream and deflating in a single call.
 */
#include "pdf/Flate.h"

#include <zlib.h>

namespace covenly {

namespace {

constexpr qsizetype maxInflatedSize = 64 * 1024 * 1024;

} // namespace

std::optional<QByteArray> inflated(QByteArrayView data) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    QByteArray out;
    int status = Z_OK;
    // Truncated input ends the loop too: with nothing left to read, zlib answers Z_BUF_ERROR
    // rather than Z_STREAM_END, so the partial output is dropped below.
    while (status == Z_OK && out.size() < maxInflatedSize) {
        char chunk[64 * 1024];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

QByteArray deflated(const QByteArray& data, FlateLevel level) {
    // The worst-case size goes in as the buffer's capacity and comes back as the length written,
    // which the truncation relies on.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), level == FlateLevel::Best ? Z_BEST_COMPRESSION : Z_DEFAULT_COMPRESSION);
    out.truncate(qsizetype(size));
    return out;
}

} // namespace covenly
