#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

namespace covenly {

// One window per data folder. The first start holds a lock file in the folder and listens on a local
// socket whose name is derived from the folder's path; a later start on the same folder asks it to bring
// its window forward instead of opening a second one over the same documents. A lock left by a process
// that no longer runs is taken over.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        Holder,     // this process holds the folder and listens for later starts
        HandedOver, // the holder answered and brings its window forward; this process should end
        NoAnswer,   // the holder did not answer in time; this process must not touch the documents
        Unguarded,  // no lock could be made (no folder, no permission); the process runs without one
    };

    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);

    // Takes the lock or asks its holder to come forward, waiting at most `answerTimeout` for the answer.
    Claim claim(std::chrono::milliseconds answerTimeout = std::chrono::seconds(2));

    QString lockFilePath() const;
    static QString serverNameFor(const QString& dataFolder);

Q_SIGNALS:
    // A later start on the same data folder asked this one to bring its window forward.
    void raiseRequested();

private:
    bool askHolder(std::chrono::milliseconds answerTimeout);
    void listen();
    void answer();

    QString dataFolder_;
    QLockFile lock_;
    QLocalServer server_;
};

} // namespace covenly
