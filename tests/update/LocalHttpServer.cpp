#include "update/LocalHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace covenly::test {
namespace {

constexpr qint64 kPiece = 64 * 1024;
const QString kProbePath = QStringLiteral("/.probe");

} // namespace

CannedResponse CannedResponse::text(QByteArray body, int status) {
    CannedResponse response;
    response.status = status;
    response.reason = status == 200 ? "OK" : "Status";
    response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    response.body = std::move(body);
    return response;
}

CannedResponse CannedResponse::redirect(const QByteArray& location, int status) {
    CannedResponse response;
    response.status = status;
    response.reason = "Found";
    response.headers = {{"Location", location}};
    return response;
}

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent) {
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer() {
    // The sockets' callbacks use the members, which go before the server that owns the sockets.
    const QList<QTcpSocket*> sockets = connections_.keys();
    connections_.clear();
    for (QTcpSocket* socket : sockets) {
        // Deleting a connected socket can emit disconnected, whose handler would touch
        // connections_ again.
        socket->disconnect(this);
        delete socket;
    }
}

bool LocalHttpServer::start() {
    // Port 0 lets the system pick a free port, so port() and url() are meaningful only after this
    // succeeds.
    return server_.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path));
}

void LocalHttpServer::setResponse(const QString& path, CannedResponse response) {
    responses_.insert(path, std::move(response));
}

bool LocalHttpServer::awaitProbe(int timeoutMs) {
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    const std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url(kProbePath))));
    return QTest::qWaitFor([&reply] { return reply->isFinished(); }, timeoutMs) &&
           reply->error() == QNetworkReply::NoError;
}

void LocalHttpServer::onNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connections_.insert(socket, Connection{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { pump(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Taking the entry out first makes any later signal from this socket find nothing and
            // return.
            const Connection connection = connections_.take(socket);
            if (connection.streaming && (connection.remaining > 0 || socket->bytesToWrite() > 0)) {
                clientLeftEarly_ = true;
            }
            // The socket is still emitting this signal, so it can't be deleted right here.
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadable(QTcpSocket* socket) {
    auto found = connections_.find(socket);
    if (found == connections_.end()) {
        return;
    }
    found->pending += socket->readAll();
    for (;;) {
        // Looked up afresh each turn, because answer() may close the socket and so drop the entry.
        // While a body is streaming, further requests stay in pending so that answers don't mix.
        found = connections_.find(socket);
        if (found == connections_.end() || found->streaming) {
            return;
        }
        const qsizetype end = found->pending.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QByteArray head = found->pending.left(end);
        // The 4 covers the blank line's "\r\n\r\n". Bytes after it stay for the next turn, so a
        // request body would be read as another head.
        found->pending.remove(0, end + 4);
        answer(socket, head);
    }
}

void LocalHttpServer::answer(QTcpSocket* socket, const QByteArray& head) {
    const QByteArray requestLine = head.left(head.indexOf("\r\n"));
    const QList<QByteArray> words = requestLine.split(' ');
    const QString target = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
    if (target == kProbePath) {
        socket->write("HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n");
        return;
    }
    targets_.append(target);
    // Proxy form names the host; the canned answers are keyed by path alone.
    const QString path = target.startsWith(u'/') ? target : QUrl(target).path();
    counts_[path] += 1;

    const CannedResponse response = responses_.value(path, CannedResponse::text("not here", 404));
    if (response.neverAnswer) {
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + response.reason + "\r\n";
    for (const auto& [name, value] : response.headers) {
        out += name + ": " + value + "\r\n";
    }
    const qint64 length = response.streamedBytes > 0 ? response.streamedBytes : response.body.size();
    if (response.announceLength) {
        out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    } else {
        out += "Connection: close\r\n";
    }
    out += "\r\n";
    socket->write(out);

    Connection& connection = connections_[socket];
    if (response.streamedBytes > 0) {
        connection.streaming = true;
        connection.remaining = response.streamedBytes;
        connection.closeAfterStream = !response.announceLength;
        streamedSent_ = 0;
        clientLeftEarly_ = false;
        streamEnded_ = false;
        pump(socket);
        return;
    }
    socket->write(response.body);
    if (!response.announceLength) {
        socket->disconnectFromHost();
    }
}

void LocalHttpServer::pump(QTcpSocket* socket) {
    auto found = connections_.find(socket);
    if (found == connections_.end() || !found->streaming) {
        return;
    }
    // Keep at most one piece queued, so what was handed over says how far the client has read.
    while (found->remaining > 0 && socket->bytesToWrite() < kPiece) {
        // A body of 150000 bytes goes out as 65536, 65536 and 18928, each later piece waiting for
        // bytesWritten to call back in.
        const qint64 piece = qMin(kPiece, found->remaining);
        socket->write(QByteArray(piece, 'x'));
        found->remaining -= piece;
        streamedSent_ += piece;
    }
    // The stream ends only when the socket's own buffer is empty too; until then a disconnect
    // counts as the client leaving early.
    if (found->remaining == 0 && socket->bytesToWrite() == 0) {
        found->streaming = false;
        streamEnded_ = true;
        if (found->closeAfterStream) {
            socket->disconnectFromHost();
        }
    }
}

} // namespace covenly::test
