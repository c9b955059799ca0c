#include "SingleInstance.h"

#include "InstanceSocketPath.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

// The hand-over's informational messages are diagnostics, off unless the logging rules or --verbose turn
// them on; the process tests do, to see it happen.
Q_LOGGING_CATEGORY(lcInstance, "covenly.instance", QtWarningMsg)

namespace covenly {
namespace {

// The whole protocol: the one request a later start sends, and the holder's answer. Nothing longer is
// ever read.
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

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds answerTimeout) {
    if (dataFolder_.isEmpty()) {
        qCWarning(lcInstance) << "no data folder; running without the one-window lock";
        return Claim::Unguarded;
    }
    socketPath_ = instanceSocketPath(dataFolder_);
    if (socketPath_.isEmpty()) {
        qCWarning(lcInstance) << "no folder of this user's alone for the socket; later starts cannot"
                              << "reach this one";
    }
    // Whatever process it names is not this user's window, and may not be trusted to answer for one.
    if (ownedByAnotherUser(lockFilePath())) {
        qCWarning(lcInstance) << "ignoring the lock" << lockFilePath() << "that another user owns";
        if (!QFile::remove(lockFilePath())) {
            qCWarning(lcInstance) << "it cannot be removed; running without the one-window lock";
            return Claim::Unguarded;
        }
    }
    if (lock_.tryLock(0)) {
        hold();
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
        hold();
        return Claim::Holder;
    }
    return Claim::NoAnswer;
}

bool SingleInstance::askHolder(std::chrono::milliseconds answerTimeout) {
    const QDeadlineTimer deadline(answerTimeout);
    while (!deadline.hasExpired()) {
        // A socket another user put there would answer for a window that is not this user's.
        if (!socketPath_.isEmpty() && !ownedByAnotherUser(socketPath_)) {
            QLocalSocket socket;
            socket.setReadBufferSize(kRaiseAnswer.size());
            socket.connectToServer(socketPath_);
            if (socket.waitForConnected(remainingMs(deadline))) {
                socket.write(kRaiseRequest.data(), kRaiseRequest.size());
                socket.waitForBytesWritten(remainingMs(deadline));
                QByteArray reply;
                while (reply.size() < kRaiseAnswer.size() && socket.state() == QLocalSocket::ConnectedState &&
                       !deadline.hasExpired()) {
                    socket.waitForReadyRead(remainingMs(deadline));
                    reply += socket.read(kRaiseAnswer.size() - reply.size());
                }
                if (reply == kRaiseAnswer) {
                    return true;
                }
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

void SingleInstance::hold() {
    // Created under the umask; no one but this user has any business reading whose process holds it.
    QFile::setPermissions(lockFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!socketPath_.isEmpty() && !listen()) {
        qCWarning(lcInstance) << "later starts cannot reach this one:" << server_.errorString();
        return;
    }
    qCInfo(lcInstance) << "holding the data folder" << dataFolder_;
}

bool SingleInstance::listen() {
#ifdef Q_OS_WIN
    // A named pipe has no folder to keep others out: it gets an access list for this user alone.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
#endif
    // Elsewhere the folder it is in keeps everyone else out, so the socket needs no access rules.
    if (server_.listen(socketPath_)) {
        return true;
    }
    // A socket left behind by a holder that was killed, or one another user owns; the lock says no one
    // listens on it for this user now.
    QLocalServer::removeServer(socketPath_);
    return server_.listen(socketPath_);
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (openConnections_ >= kMaxOpenConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++openConnections_;
        connect(socket, &QObject::destroyed, this, [this] { --openConnections_; });
        // The socket holds no more of a message than the request, however much is sent.
        socket->setReadBufferSize(kRaiseRequest.size());
        // A later start asks at once; a connection that lingers is not one.
        QTimer::singleShot(kConnectionLifetime, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
    }
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    if (socket->bytesAvailable() < kRaiseRequest.size() && !socket->canReadLine()) {
        return;
    }
    if (socket->read(kRaiseRequest.size()) != kRaiseRequest) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    qCInfo(lcInstance) << "a later start asked for the window";
    Q_EMIT raiseRequested();
    socket->write(kRaiseAnswer.data(), kRaiseAnswer.size());
    socket->disconnectFromServer();
}

} // namespace covenly
