#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace covenly {

// The data of a Flate-compressed stream inflated, or nothing when it is damaged or inflates past 64 MB
// (no stream cairo writes comes near that).
std::optional<QByteArray> inflated(QByteArrayView data);
// How hard to compress: the best level where every byte counts more than the time (the compacted CFF
// programs), the default level, which cairo writes its streams at and which costs far less, elsewhere.
enum class FlateLevel { Best, Default };
// `data` compressed at `level`; equal inputs give equal outputs.
QByteArray deflated(const QByteArray& data, FlateLevel level);

} // namespace covenly
