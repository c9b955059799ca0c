#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace covenly {

// The data of a Flate-compressed stream inflated, or nothing when it is damaged or inflates past 64 MB
// (no stream cairo writes comes near that).
std::optional<QByteArray> inflated(QByteArrayView data);
// `data` compressed at the best level; equal inputs give equal outputs.
QByteArray deflated(const QByteArray& data);

} // namespace covenly
