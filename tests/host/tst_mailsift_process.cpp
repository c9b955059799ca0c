#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "update/LocalHttpServer.h"

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 10000;
// Upper limit for one wait, not a delay: the polling checks and waitForFinished() return as soon
// as their condition holds.
constexpr int kWaitMs = 60000;

// The variant with the test hooks, which the tests below drive through the environment, and the
// installed program, which has none.
const QString kHookedProgram = QStringLiteral(MAILSIFT_HOOKED_PATH);
const QString kInstalledProgram = QStringLiteral(MAILSIFT_PATH);

// One run of a built program on the offscreen platform, with its standard error collected.
class Program {
public:
    Program(const QString& dataHome, const QMap<QString, QString>& variables,
            const QString& path = kHookedProgram)
        : path_(path) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_DATA_HOME"_s, dataHome);
        // The hand-over's diagnostics, which the tests below wait for.
        environment.insert(u"QT_LOGGING_RULES"_s, u"covenly.instance.info=true"_s);
        // A null value removes the variable.
        for (auto it = variables.begin(); it != variables.end(); ++it) {
            if (it.value().isNull()) {
                environment.remove(it.key());
            } else {
                environment.insert(it.key(), it.value());
            }
        }
        process.setProcessEnvironment(environment);
        // A test run started through nohup(1) would hand the program an ignored SIGHUP, which it keeps.
        process.setChildProcessModifier([] { ::signal(SIGHUP, SIG_DFL); });
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { errors += QString::fromUtf8(process.readAllStandardError()); });
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid(), SIGCONT);
            process.kill();
            process.waitForFinished(kWaitMs);
        }
    }

    bool start(const QStringList& arguments = {}) {
        process.start(path_, arguments);
        return process.waitForStarted(kStartTimeoutMs);
    }
    bool finish() {
        // waitForFinished() is false for a process that has already ended, as a quick quit may have.
        const bool finished = process.state() == QProcess::NotRunning || process.waitForFinished(kWaitMs);
        errors += QString::fromUtf8(process.readAllStandardError());
        return finished;
    }
    pid_t pid() const { return static_cast<pid_t>(process.processId()); }
    void signal(int number) const { ::kill(pid(), number); }

    QProcess process;
    QString errors;

private:
    QString path_;
};

QString dataFolderIn(const QString& dataHome) {
    return dataHome + u"/Brindle/Mailsift/covenly"_s;
}

// A file that cannot be opened reads as empty, so a missing draft fails the test's content check
// instead of needing a check of its own.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under the folder with its size, time and content digest.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    // Hidden files and folders count too, so even an added dot file or an empty folder changes the
    // snapshot.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        entries
            << info.fileName() + u' ' + QString::number(info.size()) + u' ' +
                   QString::number(info.lastModified().toMSecsSinceEpoch()) + u' ' +
                   QString::fromLatin1(
                       QCryptographicHash::hash(readFile(info.filePath()), QCryptographicHash::Sha1).toHex());
    }
    // QDirIterator promises no order; without sorting, two snapshots of an unchanged folder could
    // differ.
    entries.sort();
    return entries;
}

using Variables = QMap<QString, QString>;

mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

// The sockets in a folder, by path.
QStringList socketsIn(const QString& folder) {
    QStringList sockets;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
        if (S_ISSOCK(modeOf(entry.filePath()))) {
            sockets << entry.filePath();
        }
    }
    return sockets;
}

// Gives the files to another user (nobody's uid): directly as root, else through sudo when it needs no
// password. Empty on success, else why it could not be done.
QString giveToAnotherUser(const QStringList& paths) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0) {
        for (const QString& path : paths) {
            if (::lchown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0) {
                return u"lchown failed on "_s + path;
            }
        }
        return {};
    }
    QProcess sudo;
    sudo.start(u"sudo"_s, QStringList{u"-n"_s, u"chown"_s, u"-h"_s, u"65534:65534"_s} + paths);
    if (!sudo.waitForFinished(kWaitMs) || sudo.exitStatus() != QProcess::NormalExit || sudo.exitCode() != 0) {
        return u"not root, and sudo -n chown is not allowed: "_s +
               QString::fromLocal8Bit(sudo.readAllStandardError());
    }
    return {};
}

const QString kHolding = u"holding the data folder"_s;
// Logged once the window is shown with the stored work in it, when the hooks of the hooked variant act.
const QString kShowsStoredWork = u"the window shows the stored work"_s;

} // namespace

// The built program, run with a scratch home, ended through its window or by a signal.
class TstMailsiftProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingTheWindowEndsWithZero_data();
    void closingTheWindowEndsWithZero();
    void theLastEditIsWrittenBeforeTheProcessEnds_data();
    void theLastEditIsWrittenBeforeTheProcessEnds();
    void steadyTypingIsWrittenWhileItGoesOn();
    void aSecondStartBringsTheFirstWindowForward();
    void aLockLeftByAKilledProcessIsTakenOver();
    void aFirstStartThatDoesNotAnswerIsReportedAndNothingIsTouched();
    void theDataAndTheSocketAreTheUsersAlone_data();
    void theDataAndTheSocketAreTheUsersAlone();
    void aLockAndSocketOfAnotherUserAreNotTrusted();
    void theSocketTurnsAwayWhatIsNotARequest();
    void theInstalledProgramIgnoresTheTestHooks_data();
    void theInstalledProgramIgnoresTheTestHooks();
    void anOrdinaryStartPrintsNothing_data();
    void anOrdinaryStartPrintsNothing();

private:
    QTemporaryDir dataHome() const { return scratchFolder(u"data"_s); }
    // A runtime folder of the user's alone, as a session has.
    QTemporaryDir runtimeFolder() const { return scratchFolder(u"runtime"_s); }
    QTemporaryDir scratchFolder(const QString& name) const {
        return QTemporaryDir(qEnvironmentVariable("COVENLY_TEST_SCRATCH", QDir::tempPath()) + u'/' + name +
                             u"-XXXXXX"_s);
    }
};

void TstMailsiftProcess::closingTheWindowEndsWithZero_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    // The application receives the arguments and does not act on them.
    QTest::newRow("arguments") << QStringList{u"--open"_s, u"Zürich.json"_s, u"日本"_s};
}

void TstMailsiftProcess::closingTheWindowEndsWithZero() {
    QFETCH(QStringList, arguments);
    QTemporaryDir home = dataHome();
    Program program(home.path(), {{u"COVENLY_CLOSE_AFTER_MS"_s, u"300"_s}});
    QVERIFY2(program.start(arguments), qPrintable(program.process.errorString()));
    QVERIFY2(program.finish(), "the program did not end after its window was closed");
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
}

void TstMailsiftProcess::theLastEditIsWrittenBeforeTheProcessEnds_data() {
    QTest::addColumn<int>("closeAfterMs"); // -1: ended by the signal or the shortcut instead
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<int>("signalCount");
    QTest::addColumn<QString>("shortcut");
    // The autosave waits 350 ms for a pause in typing; each of these ends the program inside it.
    QTest::newRow("window closed at once") << 0 << 0 << 0 << QString();
    QTest::newRow("window closed after 200 ms") << 200 << 0 << 0 << QString();
    QTest::newRow("SIGTERM") << -1 << SIGTERM << 1 << QString();
    QTest::newRow("SIGINT") << -1 << SIGINT << 1 << QString();
    // The terminal the program was started from closes.
    QTest::newRow("SIGHUP") << -1 << SIGHUP << 1 << QString();
    // As timeout(1) does: once to the process, once more to its group.
    QTest::newRow("SIGTERM twice") << -1 << SIGTERM << 2 << QString();
    QTest::newRow("Ctrl+Q") << -1 << 0 << 0 << u"Ctrl+Q"_s;
}

void TstMailsiftProcess::theLastEditIsWrittenBeforeTheProcessEnds() {
    QFETCH(int, closeAfterMs);
    QFETCH(int, signalNumber);
    QFETCH(int, signalCount);
    QFETCH(QString, shortcut);
    QTemporaryDir home = dataHome();
    // The row's name makes the text specific, for example "Quitting keeps this SIGTERM".
    const QString typed = u"Quitting keeps this %1"_s.arg(QString::fromLatin1(QTest::currentDataTag()));
    QMap<QString, QString> variables{{u"COVENLY_TYPE_TEXT"_s, typed}};
    // 0 is a real delay, closing at once; only -1 leaves the variable out.
    if (closeAfterMs >= 0) {
        variables.insert(u"COVENLY_CLOSE_AFTER_MS"_s, QString::number(closeAfterMs));
    }
    if (!shortcut.isEmpty()) {
        variables.insert(u"COVENLY_PRESS_SHORTCUT"_s, shortcut);
    }
    Program program(home.path(), variables);
    QVERIFY(program.start());
    // The signals below must come after the edit, or there would be nothing unsaved to keep.
    QTRY_VERIFY_WITH_TIMEOUT(program.errors.contains(u"typed"_s), kWaitMs);
    for (int i = 0; i < signalCount; ++i) {
        program.signal(signalNumber);
    }
    QVERIFY2(program.finish(), qPrintable(program.errors));
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    // Shows that the shortcut was really pressed and the program did not end for some other
    // reason.
    if (!shortcut.isEmpty()) {
        QVERIFY2(program.errors.contains(u"pressing"_s), qPrintable(program.errors));
    }

    const QByteArray draft = readFile(dataFolderIn(home.path()) + u"/draft.json"_s);
    QVERIFY2(draft.contains(typed.toUtf8()), draft.constData());
}

// Keys every 150 ms never leave the 350 ms pause the autosave waits for; killed after 7 s of them, the
// program has still written all but about the last 2 s.
void TstMailsiftProcess::steadyTypingIsWrittenWhileItGoesOn() {
    constexpr int kIntervalMs = 150;
    constexpr int kKeysBeforeKill = 7000 / kIntervalMs;
    // The keys of the last 2 s, and of 1 s more for the write itself on a busy machine.
    constexpr int kKeysMayBeLost = 3000 / kIntervalMs;
    QTemporaryDir home = dataHome();
    // More than is typed before the kill, so the typing never stops (and the pause never comes).
    QString typed;
    for (int i = 0; typed.size() < 2 * kKeysBeforeKill; ++i) {
        typed += QChar(u'a' + i % 26);
    }
    Program program(home.path(), {{u"COVENLY_TYPE_TEXT"_s, typed},
                                  {u"COVENLY_TYPE_INTERVAL_MS"_s, QString::number(kIntervalMs)}});
    QVERIFY(program.start());
    const QString killAt = u"key %1 of %2 sent"_s.arg(kKeysBeforeKill).arg(typed.size());
    QTRY_VERIFY_WITH_TIMEOUT(program.errors.contains(killAt), kWaitMs);
    program.signal(SIGKILL);
    QVERIFY(program.finish());

    // The title holds the first keys, whole, as the last write found them.
    const QJsonObject draft =
        QJsonDocument::fromJson(readFile(dataFolderIn(home.path()) + u"/draft.json"_s)).object();
    const QString title = draft.value(u"agreementTitle"_s).toString();
    QVERIFY2(typed.startsWith(title), qPrintable(title));
    const qsizetype kept = title.size();
    QVERIFY2(kept >= kKeysBeforeKill - kKeysMayBeLost,
             qPrintable(u"%1 of the first %2 keys were written"_s.arg(kept).arg(kKeysBeforeKill)));
}

void TstMailsiftProcess::aSecondStartBringsTheFirstWindowForward() {
    QTemporaryDir home = dataHome();
    Program first(home.path(), {});
    QVERIFY(first.start());
    QTRY_VERIFY_WITH_TIMEOUT(first.errors.contains(kHolding), kWaitMs);

    Program second(home.path(), {{u"COVENLY_CLOSE_AFTER_MS"_s, u"0"_s}});
    QVERIFY(second.start());
    QVERIFY(second.finish());
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(!second.errors.contains(kHolding), qPrintable(second.errors));
    // The first process reports this in its own time, possibly after the second has ended, so it
    // is polled for.
    QTRY_VERIFY_WITH_TIMEOUT(first.errors.contains(u"a later start asked for the window"_s), kWaitMs);

    first.signal(SIGTERM);
    QVERIFY(first.finish());
    QCOMPARE(first.process.exitCode(), 0);
}

void TstMailsiftProcess::aLockLeftByAKilledProcessIsTakenOver() {
    QTemporaryDir home = dataHome();
    Program killed(home.path(), {});
    QVERIFY(killed.start());
    QTRY_VERIFY_WITH_TIMEOUT(killed.errors.contains(kHolding), kWaitMs);
    // SIGKILL cannot be caught, so the program gets no chance to clean up its lock.
    killed.signal(SIGKILL);
    QVERIFY(killed.finish());
    // Without a leftover lock the next start would have nothing to take over.
    QVERIFY(QFileInfo::exists(dataFolderIn(home.path()) + u"/mailsift.lock"_s));

    Program next(home.path(), {{u"COVENLY_CLOSE_AFTER_MS"_s, u"300"_s}});
    QVERIFY(next.start());
    QVERIFY(next.finish());
    QVERIFY2(next.errors.contains(kHolding), qPrintable(next.errors));
    QCOMPARE(next.process.exitCode(), 0);
}

void TstMailsiftProcess::aFirstStartThatDoesNotAnswerIsReportedAndNothingIsTouched() {
    QTemporaryDir home = dataHome();
    const QString folder = dataFolderIn(home.path());
    QVERIFY(QDir().mkpath(folder));
    // A draft the first start reads, and one the store would move aside before its first write.
    QFile draft(folder + u"/draft.json"_s);
    QVERIFY(draft.open(QIODevice::WriteOnly));
    draft.write(R"({"agreementTitle":"As it was"})");
    draft.close();
    QFile history(folder + u"/history.json"_s);
    QVERIFY(history.open(QIODevice::WriteOnly));
    history.write("not a history");
    history.close();

    Program first(home.path(), {});
    QVERIFY(first.start());
    QTRY_VERIFY_WITH_TIMEOUT(first.errors.contains(kHolding), kWaitMs);
    // The stopped process still exists and keeps its lock, but cannot answer the second start.
    first.signal(SIGSTOP);
    // Taken once the first is stopped, so that its own writes do not count as changes.
    const QStringList before = snapshot(folder);

    // The message box closes itself at once here; the user would dismiss it.
    Program second(home.path(), {{u"COVENLY_CLOSE_AFTER_MS"_s, u"0"_s}});
    QVERIFY(second.start());
    QVERIFY(second.finish());
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    // Differs from the 0 a second start returns when the first one answers.
    QCOMPARE(second.process.exitCode(), 3);
    QVERIFY2(second.errors.contains(u"already running on"_s), qPrintable(second.errors));
    QVERIFY2(!second.errors.contains(kHolding), qPrintable(second.errors));
    QCOMPARE(snapshot(folder), before);

    // A stopped process leaves SIGTERM pending and can only end normally once it is continued.
    first.signal(SIGCONT);
    first.signal(SIGTERM);
    QVERIFY(first.finish());
    QVERIFY2(first.process.exitStatus() == QProcess::NormalExit && first.process.exitCode() == 0,
             qPrintable(first.errors));
}

void TstMailsiftProcess::theDataAndTheSocketAreTheUsersAlone_data() {
    QTest::addColumn<QString>("runtimeMode"); // the runtime folder's mode in octal; empty: none is set
    QTest::addColumn<bool>("socketInRuntimeFolder");
    QTest::newRow("private runtime folder") << u"700"_s << true;
    // Anyone could put a socket there first.
    QTest::newRow("runtime folder open to others") << u"1777"_s << false;
    QTest::newRow("no runtime folder") << QString() << false;
}

void TstMailsiftProcess::theDataAndTheSocketAreTheUsersAlone() {
    QFETCH(QString, runtimeMode);
    QFETCH(bool, socketInRuntimeFolder);
    QTemporaryDir home = dataHome();
    QTemporaryDir runtime = runtimeFolder();
    Variables variables{{u"XDG_RUNTIME_DIR"_s, runtimeMode.isEmpty() ? QString() : runtime.path()},
                        {u"COVENLY_TYPE_TEXT"_s, u"Only mine"_s}};
    if (!runtimeMode.isEmpty()) {
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(),
                        mode_t(runtimeMode.toUInt(nullptr, 8))) == 0);
    }
    const QString folder = dataFolderIn(home.path());

    Program first(home.path(), variables);
    QVERIFY(first.start());
    QTRY_VERIFY_WITH_TIMEOUT(first.errors.contains(u"typed"_s), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(first.errors.contains(kHolding), kWaitMs);
    const QStringList inRuntime = socketsIn(runtime.path());
    const QStringList inData = socketsIn(folder);
    QCOMPARE(inRuntime.size() + inData.size(), 1);
    QCOMPARE(inRuntime.size(), socketInRuntimeFolder ? 1 : 0);

    Program second(home.path(), variables);
    QVERIFY(second.start());
    QVERIFY(second.finish());
    QCOMPARE(second.process.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(first.errors.contains(u"a later start asked for the window"_s), kWaitMs);
    QCOMPARE(modeOf(folder + u"/mailsift.lock"_s) & 07777, mode_t(0600));
    first.signal(SIGTERM);
    QVERIFY(first.finish());
    QCOMPARE(first.process.exitCode(), 0);

    // Every folder the program made, and every document in it, is for its owner alone.
    for (const QString& made : {home.path() + u"/Brindle"_s, home.path() + u"/Brindle/Mailsift"_s, folder}) {
        QCOMPARE(modeOf(made) & 07777, mode_t(0700));
    }
    QVERIFY(readFile(folder + u"/draft.json"_s).contains("Only mine"));
    QCOMPARE(modeOf(folder + u"/draft.json"_s) & 07777, mode_t(0600));
}

void TstMailsiftProcess::aLockAndSocketOfAnotherUserAreNotTrusted() {
    QTemporaryDir home = dataHome();
    QTemporaryDir runtime = runtimeFolder();
    const Variables variables{{u"XDG_RUNTIME_DIR"_s, runtime.path()}};
    // A holder whose lock and socket then pass to another user, as if that user had made them: its
    // process runs and it answers, but not for this user.
    Program other(home.path(), variables);
    QVERIFY(other.start());
    QTRY_VERIFY_WITH_TIMEOUT(other.errors.contains(kHolding), kWaitMs);
    const QStringList sockets = socketsIn(runtime.path());
    QCOMPARE(sockets.size(), 1);
    const QString given =
        giveToAnotherUser({dataFolderIn(home.path()) + u"/mailsift.lock"_s, sockets.first()});
    if (!given.isEmpty()) {
        QSKIP(qPrintable(given));
    }

    Variables closing = variables;
    closing.insert(u"COVENLY_CLOSE_AFTER_MS"_s, u"300"_s);
    Program mine(home.path(), closing);
    QVERIFY(mine.start());
    QVERIFY(mine.finish());
    QCOMPARE(mine.process.exitCode(), 0);
    QVERIFY2(mine.errors.contains(kHolding), qPrintable(mine.errors));
    QVERIFY2(!other.errors.contains(u"a later start asked for the window"_s), qPrintable(other.errors));
    QVERIFY2(mine.errors.contains(u"that another user owns"_s), qPrintable(mine.errors));

    other.signal(SIGTERM);
    QVERIFY(other.finish());
}

void TstMailsiftProcess::theSocketTurnsAwayWhatIsNotARequest() {
    QTemporaryDir home = dataHome();
    QTemporaryDir runtime = runtimeFolder();
    const Variables variables{{u"XDG_RUNTIME_DIR"_s, runtime.path()}};
    Program holder(home.path(), variables);
    QVERIFY(holder.start());
    QTRY_VERIFY_WITH_TIMEOUT(holder.errors.contains(kHolding), kWaitMs);
    const QStringList sockets = socketsIn(runtime.path());
    QCOMPARE(sockets.size(), 1);

    // A message longer than any request, with no end: the holder reads no more than a request's worth
    // and hangs up, long before it is all sent.
    QLocalSocket flood;
    flood.connectToServer(sockets.first());
    QVERIFY(flood.waitForConnected(kWaitMs));
    flood.write(QByteArray(10 << 20, 'x'));
    QTRY_VERIFY_WITH_TIMEOUT(flood.state() == QLocalSocket::UnconnectedState, kWaitMs);

    // Connections that say nothing, more than it keeps open at once: each is closed, soon.
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(sockets.first());
        QVERIFY(idle.back()->waitForConnected(kWaitMs));
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.begin(), idle.end(),
                                         [](const auto& connection) {
                                             return connection->state() == QLocalSocket::UnconnectedState;
                                         }),
                             kWaitMs);
    QVERIFY2(!holder.errors.contains(u"a later start asked for the window"_s), qPrintable(holder.errors));

    // And a real later start is still answered.
    Program later(home.path(), variables);
    QVERIFY(later.start());
    QVERIFY(later.finish());
    QCOMPARE(later.process.exitCode(), 0);
    QVERIFY2(!later.errors.contains(kHolding), qPrintable(later.errors));
    QTRY_VERIFY_WITH_TIMEOUT(holder.errors.contains(u"a later start asked for the window"_s), kWaitMs);
    holder.signal(SIGTERM);
    QVERIFY(holder.finish());
    QCOMPARE(holder.process.exitCode(), 0);
}

void TstMailsiftProcess::theInstalledProgramIgnoresTheTestHooks_data() {
    QTest::addColumn<Variables>("variables");
    QTest::newRow("typing, then closing")
        << Variables{{u"COVENLY_TYPE_TEXT"_s, u"Typed by a hook"_s}, {u"COVENLY_CLOSE_AFTER_MS"_s, u"0"_s}};
    // Ctrl+N would replace the stored draft with a new contract.
    QTest::newRow("typing, then a shortcut") << Variables{{u"COVENLY_TYPE_TEXT"_s, u"Typed by a hook"_s},
                                                          {u"COVENLY_PRESS_SHORTCUT"_s, u"Ctrl+N"_s}};
    QTest::newRow("a shortcut alone") << Variables{{u"COVENLY_PRESS_SHORTCUT"_s, u"Ctrl+N"_s}};
}

void TstMailsiftProcess::theInstalledProgramIgnoresTheTestHooks() {
    QFETCH(Variables, variables);
    QTemporaryDir home = dataHome();
    const QString folder = dataFolderIn(home.path());
    QVERIFY(QDir().mkpath(folder));
    const QString draftPath = folder + u"/draft.json"_s;
    QFile draft(draftPath);
    QVERIFY(draft.open(QIODevice::WriteOnly));
    draft.write(R"({"agreementTitle":"As it was"})");
    draft.close();
    const QDateTime writtenAt = QFileInfo(draftPath).lastModified();

    variables.insert(u"QT_LOGGING_RULES"_s, u"covenly.startup.debug=true"_s);
    Program program(home.path(), variables, kInstalledProgram);
    QVERIFY(program.start());
    QTRY_VERIFY_WITH_TIMEOUT(program.errors.contains(kShowsStoredWork), kWaitMs);
    program.signal(SIGTERM);
    QVERIFY2(program.finish(), qPrintable(program.errors));
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    QCOMPARE(readFile(draftPath), QByteArray(R"({"agreementTitle":"As it was"})"));
    QCOMPARE(QFileInfo(draftPath).lastModified(), writtenAt);
    QVERIFY2(!program.errors.contains(u"covenly.host.test"_s), qPrintable(program.errors));
}

void TstMailsiftProcess::anOrdinaryStartPrintsNothing_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("runtimeFolder");
    QTest::addColumn<QStringList>("printed"); // empty: nothing at all
    QTest::newRow("ordinary") << QStringList{} << true << QStringList{};
    // The toolkit falls back to a runtime folder of its own, and says so unless told otherwise.
    QTest::newRow("no XDG_RUNTIME_DIR") << QStringList{} << false << QStringList{};
    // The same start with its diagnostics on shows what the others keep quiet.
    QTest::newRow("--verbose") << QStringList{u"--verbose"_s} << true
                               << QStringList{kHolding, u"Update check gave nothing"_s};
}

void TstMailsiftProcess::anOrdinaryStartPrintsNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, runtimeFolder);
    QFETCH(QStringList, printed);
    // Answers the update check with 404, so that the check ends here and the test knows when it ran.
    covenly::test::LocalHttpServer downloads;
    QVERIFY(downloads.start());
    QTemporaryDir home = dataHome();
    Variables variables{{u"QT_LOGGING_RULES"_s, QString()},
                        {u"COVENLY_DOWNLOAD_BASE"_s, downloads.url(u"/downloads/"_s).toString()}};
    if (!runtimeFolder) {
        variables.insert(u"XDG_RUNTIME_DIR"_s, QString());
        variables.insert(u"TMPDIR"_s, home.path());
    }
    Program program(home.path(), variables, kInstalledProgram);
    QVERIFY(program.start(arguments));
    // The update check goes out as the window is built, after the lock is taken and the language read
    // from the keyring: by then every line a start used to print but the check's own is written.
    QTRY_VERIFY_WITH_TIMEOUT(downloads.totalRequests() > 0, kWaitMs);
    for (const QString& line : printed) {
        QTRY_VERIFY2_WITH_TIMEOUT(program.errors.contains(line), qPrintable(program.errors), kWaitMs);
    }
    program.signal(SIGTERM);
    QVERIFY2(program.finish(), qPrintable(program.errors));
    QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process.exitCode(), 0);
    if (printed.isEmpty()) {
        QCOMPARE(program.errors, QString());
    }
}

QTEST_GUILESS_MAIN(TstMailsiftProcess)
#include "tst_mailsift_process.moc"
