#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

// The hand-over's informational messages are diagnostics, off unless the logging rules or --verbose turn
// them on; the process tests do, to see it happen.
Q_LOGGING_CATEGORY(lcInstance, "covenly.instance", QtWarningMsg)

namespace covenly {
namespace {

constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseAnswer = "raised\n";
// Between attempts to reach a holder that is starting up or has just ended.
constexpr int kRetryPauseMs = 50;

int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject* parent)
    : QObject(parent)
    , dataFolder_(std::move(dataFolder))
    , lock_(QDir(dataFolder_).filePath(QStringLiteral("mailsift.lock"))) {
    // Never stale by age: a holder may run for weeks. A lock whose process is gone is stale all the same.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

QString SingleInstance::lockFilePath() const {
    return QDir(dataFolder_).filePath(QStringLiteral("mailsift.lock"));
}

QString SingleInstance::serverNameFor(const QString& dataFolder) {
    const QString canonical = QDir(dataFolder).canonicalPath();
    const QByteArray key = (canonical.isEmpty() ? QDir(dataFolder).absolutePath() : canonical).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("mailsift-") + QString::fromLatin1(digest);
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerTimeout) {
    if (dataFolder_.isEmpty()) {
        qCWarning(lcInstance) << "no data folder; running without the one-window lock";
        return Claim::Unguarded;
    }
    if (lock_.tryLock(0)) {
        listen();
        return Claim::Holder;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        qCWarning(lcInstance) << "the lock in" << dataFolder_ << "could not be made; running without it";
        return Claim::Unguarded;
    }
    if (askHolder(answerTimeout)) {
        return Claim::HandedOver;
    }
    // The holder may have ended while it was being asked, and left the lock to this process.
    if (lock_.isLocked()) {
        listen();
        return Claim::Holder;
    }
    return Claim::NoAnswer;
}

bool SingleInstance::askHolder(std::chrono::milliseconds answerTimeout) {
    const QString name = serverNameFor(dataFolder_);
    const QDeadlineTimer deadline(answerTimeout);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(remainingMs(deadline))) {
            socket.write(kRaiseRequest.data(), kRaiseRequest.size());
            socket.waitForBytesWritten(remainingMs(deadline));
            QByteArray reply;
            while (!reply.endsWith('\n') && socket.state() == QLocalSocket::ConnectedState &&
                   !deadline.hasExpired()) {
                socket.waitForReadyRead(remainingMs(deadline));
                reply += socket.readAll();
            }
            reply += socket.readAll();
            if (reply == kRaiseAnswer) {
                return true;
            }
        }
        // Not listening yet (it holds the lock a moment before it listens), or it has just ended.
        if (lock_.tryLock(0)) {
            return false;
        }
        QThread::msleep(std::min(kRetryPauseMs, remainingMs(deadline)));
    }
    return false;
}

void SingleInstance::listen() {
    const QString name = serverNameFor(dataFolder_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name)) {
        // A socket left behind by a holder that was killed; the lock says no one listens on it now.
        QLocalServer::removeServer(name);
        if (!server_.listen(name)) {
            qCWarning(lcInstance) << "later starts cannot reach this one:" << server_.errorString();
            return;
        }
    }
    qCInfo(lcInstance) << "holding the data folder" << dataFolder_;
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                return;
            }
            if (socket->readLine() == kRaiseRequest) {
                qCInfo(lcInstance) << "a later start asked for the window";
                Q_EMIT raiseRequested();
                socket->write(kRaiseAnswer.data(), kRaiseAnswer.size());
            }
            socket->disconnectFromServer();
        });
    }
}

} // namespace covenly
