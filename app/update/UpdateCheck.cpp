#include "update/UpdateCheck.h"

#include "base/Clock.h"
#include "update/DownloadBase.h"
#include "update/VersionCompare.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QStringDecoder>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

Q_LOGGING_CATEGORY(lcUpdate, "covenly.update", QtWarningMsg)

using CheckResult = std::optional<QString>;

// The whole request, redirects included, gets this long on the program's clock. Qt's own transfer
// timeout is not used: it only measures silence, which this deadline covers too (a server trickling bytes
// would outlast it), and it runs on real time alone.
constexpr std::chrono::milliseconds kTimeout{6000};
// A version file is a few bytes; anything longer is not one, and is not read further.
constexpr qint64 kBodyLimit = 4096;
constexpr int kMaxRedirects = 5;

QHash<QString, QFuture<CheckResult>>& checks() {
    static QHash<QString, QFuture<CheckResult>> cache;
    return cache;
}

QPointer<QNetworkAccessManager> sharedNetwork;

// The manager runs its requests on a thread of its own. As a child of the application it would be
// destroyed only after the application had begun to take itself apart, while that thread could still be
// delivering an event through it; a routine of the application's own ending destroys it first, while the
// application is whole.
void endNetwork() {
    delete sharedNetwork.data();
}

QNetworkAccessManager& network() {
    if (!sharedNetwork) {
        sharedNetwork = new QNetworkAccessManager();
        qAddPostRoutine(endNetwork);
    }
    return *sharedNetwork;
}

// One version-file request. Owned by its reply's callbacks; the promise is finished exactly once.
struct VersionRequest {
    QPromise<CheckResult> promise;
    QUrl base;
    QByteArray body;
    bool finished = false;

    // The timer, the body limit and the end of the reply can each try to settle the promise; the
    // first wins and later calls do nothing.
    void finish(CheckResult result) {
        if (finished) {
            return;
        }
        finished = true;
        promise.addResult(std::move(result));
        promise.finish();
    }

    // Ends the check with none and drops the connection, so nothing more is read.
    void fail(QNetworkReply* reply, const char* reason) {
        if (!finished) {
            qCInfo(lcUpdate) << "Update check gave nothing:" << reason << reply->url().toDisplayString();
            // Settled before the abort below, which emits the reply's finished signal: that
            // handler then sees the check as over and neither logs nor settles it again.
            finish(std::nullopt);
        }
        reply->abort();
    }
};

CheckResult publishedNewer(const QByteArray& body) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = QString(utf8(body)).trimmed();
    if (utf8.hasError()) {
        qCInfo(lcUpdate) << "Update check gave nothing: the version file is not UTF-8 text";
        return std::nullopt;
    }
    // The text goes into the program's own sentence, so only a version may: anything else (words, markup,
    // characters that reorder or hide the text) is a malformed answer like any other.
    if (!isVersionText(text)) {
        qCInfo(lcUpdate) << "Update check gave nothing: the version file does not hold a version";
        return std::nullopt;
    }
    if (!isNewerVersion(text, runningVersion())) {
        return std::nullopt;
    }
    return text;
}

void watch(QNetworkReply* reply, const std::shared_ptr<VersionRequest>& request) {
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, request](const QUrl& target) {
        const QUrl resolved = reply->url().resolved(target);
        if (!mayFollowRedirect(request->base, resolved)) {
            request->fail(reply, "redirect refused");
            return;
        }
        request->body.clear();
        Q_EMIT reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, request] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status == 200 && length.isValid() && length.toLongLong() > kBodyLimit) {
            request->fail(reply, "the version file is too long");
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, request] {
        // Read as it arrives rather than letting the reply buffer everything, and stop at the limit.
        while (reply->bytesAvailable() > 0) {
            if (request->body.size() + reply->bytesAvailable() > kBodyLimit) {
                request->fail(reply, "the version file is too long");
                return;
            }
            request->body += reply->read(reply->bytesAvailable());
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, request] {
        reply->deleteLater();
        if (request->finished) {
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            qCInfo(lcUpdate) << "Update check gave nothing:" << reply->errorString();
            request->finish(std::nullopt);
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 200) {
            qCInfo(lcUpdate) << "Update check gave nothing: status" << status;
            request->finish(std::nullopt);
            return;
        }
        request->body += reply->readAll();
        if (request->body.size() > kBodyLimit) {
            request->fail(reply, "the version file is too long");
            return;
        }
        request->finish(publishedNewer(request->body));
    });
    ClockTimer::singleShot(kTimeout, reply, [reply, request] {
        if (!request->finished) {
            request->fail(reply, "no answer in time");
        }
    });
}

QFuture<CheckResult> startCheck(const QString& slug) {
    auto request = std::make_shared<VersionRequest>();
    request->promise.start();
    QFuture<CheckResult> future = request->promise.future();

    const std::optional<QUrl> url = versionFileUrl(slug);
    const std::optional<QUrl> base = downloadBase();
    if (!url || !base) {
        qCInfo(lcUpdate) << "Update check skipped: no usable download address";
        request->finish(std::nullopt);
        return future;
    }
    request->base = *base;

    QNetworkRequest get(*url);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    get.setMaximumRedirectsAllowed(kMaxRedirects);
    // Asking for the bytes as stored keeps the length limit honest: a compressed answer would be inflated
    // by the client before the limit could see it.
    get.setRawHeader("Accept-Encoding", "identity");
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    QNetworkReply* reply = network().get(get);
    reply->setReadBufferSize(kBodyLimit * 4);
    watch(reply, request);
    return future;
}

} // namespace

QString runningVersion() {
    return u"1.0.4"_s;
}

QFuture<CheckResult> checkForUpdate(const QString& slug) {
    auto& cache = checks();
    const auto found = cache.constFind(slug);
    if (found != cache.constEnd()) {
        return *found;
    }
    QFuture<CheckResult> future = startCheck(slug);
    cache.insert(slug, future);
    return future;
}

void resetUpdateChecksForTesting() {
    checks().clear();
}

} // namespace covenly
