#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

class QLocalSocket;

namespace covenly {

// One window per data folder. The first start holds a lock file in the folder and listens on a local
// socket in a place only this user can create it (instanceSocketPath); a later start on the same folder
// asks it to bring its window forward instead of opening a second one over the same documents. A lock
// left by a process that no longer runs is taken over; a lock or socket that another user owns is never
// trusted.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        Holder,     // this process holds the folder and listens for later starts
        HandedOver, // the holder answered and brings its window forward; this process should end
        NoAnswer,   // the holder did not answer in time; this process must not touch the documents
        Unguarded,  // no lock could be made (no folder, no permission); the process runs without one
    };

    // What the holder bears from whoever connects: connections at once, and how long each may stay.
    static constexpr int kMaxOpenConnections = 8;
    static constexpr std::chrono::milliseconds kConnectionLifetime{1000};

    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);

    // Takes the lock or asks its holder to come forward, waiting at most `answerTimeout` for the answer.
    Claim claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(2));

    QString lockFilePath() const;

Q_SIGNALS:
    // A later start on the same data folder asked this one to bring its window forward.
    void raiseRequested();

private:
    bool askHolder(std::chrono::milliseconds answerTimeout);
    void hold();
    bool listen();
    void answer();
    void readRequest(QLocalSocket* socket);

    QString dataFolder_;
    QString socketPath_;
    QLockFile lock_;
    int openConnections_ = 0; // outlives server_, whose connections count themselves out as they go
    QLocalServer server_;
};

} // namespace covenly
