#pragma once

#include <QObject>

class QSocketNotifier;

namespace covenly {

// SIGTERM, SIGINT and SIGHUP end the program the way closing its window does, so a pending draft is
// written first; a SIGHUP the program was started ignoring (nohup) stays ignored. The handler only
// writes the signal's number to one end of a socket pair; the event loop reads the other end and reports
// it here, once per signal. A hung program is ended with SIGKILL. Does nothing where the platform has no
// such signals.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace covenly
