#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace covenly {

// The download server's base address: the build setting, or the environment variable
// COVENLY_DOWNLOAD_BASE when it is set (an empty value switches the check off). It is read on every call,
// so a test or a site deployment can point it elsewhere before the first check.
QString configuredDownloadBase();

// The base address if it is one the update check may use: an https address (or plain http to this
// machine's loopback interface, so a local server can stand in for the real one), without user
// credentials, query or fragment, whose path ends in "/downloads/". Anything else gives none, and the
// update check then does nothing at all.
std::optional<QUrl> checkedDownloadBase(const QString& text);

// checkedDownloadBase(configuredDownloadBase()).
std::optional<QUrl> downloadBase();

// "localhost", 127.0.0.0/8 or ::1.
bool isLoopbackHost(const QString& host);

// Whether a redirect met while fetching from base may be followed: only to https, and to this machine's
// loopback interface only when base itself is there.
bool mayFollowRedirect(const QUrl& base, const QUrl& target);

// The version file and the installer of a product. Both are built from the checked base and the slug
// alone; a slug that is not a plain file-name word (letters, digits, "-", "_") gives none.
std::optional<QUrl> versionFileUrl(const QString& slug);
std::optional<QUrl> installerUrl(const QString& slug);

} // namespace covenly
