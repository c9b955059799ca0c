#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace covenly::test {

// One canned answer. A path without one is answered 404.
struct CannedResponse {
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // When > 0, a body of this many bytes is sent in 64 KiB pieces as the client takes them, instead of
    // `body`, so the server can tell whether the client read it all.
    qint64 streamedBytes = 0;
    // Without Content-Length the body ends when the server closes the connection.
    bool announceLength = true;
    // Reads the request and never answers.
    bool neverAnswer = false;

    static CannedResponse text(QByteArray body, int status = 200);
    static CannedResponse redirect(const QByteArray& location, int status = 302);
};

// A small HTTP/1.1 server on 127.0.0.1 for tests. It also serves requests in proxy form
// ("GET http://host/path"), so a test that installs it as the application proxy sees every request the
// client would have sent to any host.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    bool start();
    quint16 port() const { return server_.serverPort(); }
    QUrl url(const QString& path) const;

    void setResponse(const QString& path, CannedResponse response);

    int requestCount(const QString& path) const { return counts_.value(path); }
    int totalRequests() const { return int(targets_.size()); }
    // Request targets as they appeared on the request line, in arrival order.
    const QStringList& targets() const { return targets_; }

    // Sends a request of the test's own on a fresh connection and waits for the answer (false when none
    // came in time). Whatever the client under test sent before it was on its way first, so a test can
    // then check that nothing arrived instead of sleeping. The probe is answered, but counted nowhere.
    bool awaitProbe(int timeoutMs = 5000);

    // For the last streamed body: bytes handed to the socket, and whether the client closed the connection
    // before all of it had gone out.
    qint64 streamedSent() const { return streamedSent_; }
    bool clientLeftEarly() const { return clientLeftEarly_; }
    bool streamEnded() const { return streamEnded_; }

private:
    struct Connection {
        QByteArray pending;
        bool streaming = false;
        qint64 remaining = 0;
        bool closeAfterStream = false;
    };

    void onNewConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& head);
    void pump(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, CannedResponse> responses_;
    QHash<QString, int> counts_;
    QStringList targets_;
    QHash<QTcpSocket*, Connection> connections_;
    qint64 streamedSent_ = 0;
    bool clientLeftEarly_ = false;
    bool streamEnded_ = false;
};

} // namespace covenly::test
