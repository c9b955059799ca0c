/*
 * Decides which server addresses the update check may contact and builds the two file addresses a
 * product has there. A file address begins with the slug test; then the configured text goes
 * through checkedDownloadBase, and slug and suffix are joined to its path. A refusal comes back as
 * nullopt, which the caller has to test before use. No address is cached, so a changed setting
 * takes effect at the next call. Redirects met during a download are judged separately, by
 * mayFollowRedirect.
 */
#include "update/DownloadBase.h"

#include <QHostAddress>
#include <QRegularExpression>

#ifndef COVENLY_DOWNLOAD_BASE
#define COVENLY_DOWNLOAD_BASE ""
#endif

namespace covenly {
namespace {

constexpr char kEnvironmentVariable[] = "COVENLY_DOWNLOAD_BASE";

bool isPlainSlug(const QString& slug) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return plain.match(slug).hasMatch();
}

std::optional<QUrl> fileUnderBase(const QString& slug, const QString& suffix) {
    // Tested before joining, because the slug enters the path as it stands: a "/" or "." in it
    // could lead out of the downloads folder.
    if (!isPlainSlug(slug)) {
        return std::nullopt;
    }
    std::optional<QUrl> base = downloadBase();
    if (!base) {
        return std::nullopt;
    }
    QUrl url = *base;
    // The base path ends in "/", so "/downloads/" with the slug "abc" and ".version" gives
    // "/downloads/abc.version".
    url.setPath(base->path() + slug + suffix);
    return url;
}

} // namespace

QString configuredDownloadBase() {
    if (qEnvironmentVariableIsSet(kEnvironmentVariable)) {
        return qEnvironmentVariable(kEnvironmentVariable);
    }
    return QStringLiteral(COVENLY_DOWNLOAD_BASE);
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

std::optional<QUrl> checkedDownloadBase(const QString& text) {
    // Dot segments are resolved before the tests, so the ending is checked on the path actually
    // requested: "/downloads/../x/" becomes "/x/" and is refused.
    const QUrl url = QUrl(text.trimmed(), QUrl::StrictMode).adjusted(QUrl::NormalizePathSegments);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme();
    const bool secure = scheme == QLatin1String("https");
    const bool local = scheme == QLatin1String("http") && isLoopbackHost(url.host());
    if (!secure && !local) {
        return std::nullopt;
    }
    if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    if (!url.path().endsWith(QLatin1String("/downloads/"))) {
        return std::nullopt;
    }
    return url;
}

bool mayFollowRedirect(const QUrl& base, const QUrl& target) {
    if (!target.isValid() || target.isRelative() || target.host().isEmpty() || !target.userInfo().isEmpty()) {
        return false;
    }
    // A remote server must not be able to steer the client at services on this machine.
    if (isLoopbackHost(target.host())) {
        // Plain http passes only from one loopback address to another.
        return isLoopbackHost(base.host()) &&
               (target.scheme() == QLatin1String("https") || target.scheme() == QLatin1String("http"));
    }
    return target.scheme() == QLatin1String("https");
}

std::optional<QUrl> downloadBase() {
    return checkedDownloadBase(configuredDownloadBase());
}

std::optional<QUrl> versionFileUrl(const QString& slug) {
    return fileUnderBase(slug, QStringLiteral(".version"));
}

std::optional<QUrl> installerUrl(const QString& slug) {
    return fileUnderBase(slug, QStringLiteral("-setup.exe"));
}

} // namespace covenly
