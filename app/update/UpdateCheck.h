#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace covenly {

// The version of this build, as the version file of a newer release is compared against it.
QString runningVersion();

// The newer version published for the product (the version file's text, trimmed), or none when there is
// no newer one or the check failed in any way. The first call for a slug sends the request; every later
// call in the run returns the same pending or finished result, whatever its outcome. Runs on the calling
// (UI) thread's event loop and never blocks.
QFuture<std::optional<QString>> checkForUpdate(const QString& slug);

// Forgets every check, so that a test can run the next one against a fresh server. Requests still under
// way finish into the futures already handed out.
void resetUpdateChecksForTesting();

} // namespace covenly
