// A writer process is killed at random moments while it replaces one document over and over; after every
// kill the document must read back as one whole text that the writer wrote, never a mixture or nothing.

#include "support/TestSupport.h"

#include "storage/DocumentStore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

const char* const kWriterFlag = "--crash-writer";

// Text number n: its number at both ends around a body whose length and letters depend on n, so a cut, a
// mixture of two texts or a stale tail all fail the check.
QString generationText(qint64 n) {
    const int length = 1000 + int((n * 7919) % 300000);
    const QChar letter(u'a' + int(n % 26));
    return u"gen=%1;"_s.arg(n) + QString(length, letter) + u";end=%1"_s.arg(n);
}

std::optional<qint64> generationOf(const QString& text) {
    const qsizetype semicolon = text.indexOf(u';');
    if (!text.startsWith(u"gen="_s) || semicolon < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 n = text.mid(4, semicolon - 4).toLongLong(&ok);
    if (!ok || text != generationText(n)) {
        return std::nullopt;
    }
    return n;
}

// The writer: replaces "draft" with text after text until it is killed, telling each finished one.
int runWriter(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    useProductNames();
    DocumentStore store(u"covenly"_s);
    qint64 n = QString::fromLatin1(argv[2]).toLongLong();
    for (;; ++n) {
        QFuture<void> write = store.writeDocument(u"draft"_s, generationText(n));
        // This process has no user interface, so it may wait.
        write.waitForFinished();
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}

} // namespace

class TestStoreCrash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        useProductNames();
        clearStoreFolder();
    }
    void killedWriterLeavesWholeDocument();
};

void TestStoreCrash::killedWriterLeavesWholeDocument() {
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo() << "seed" << seed;
    QRandomGenerator random(seed);
    constexpr int kKills = 25;
    qint64 next = 1;
    qint64 lastSeen = 0;
    int caughtAfterRename = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(),
                     {QString::fromLatin1(kWriterFlag), QString::number(next)});
        QVERIFY(writer.waitForStarted());
        // Let it finish at least one write, then strike at a random moment of the ones that follow.
        QTRY_VERIFY_WITH_TIMEOUT(writer.canReadLine(), 20000);
        QTest::qWait(int(random.bounded(1, 40)));
        writer.kill(); // SIGKILL
        QVERIFY(writer.waitForFinished());

        qint64 confirmed = 0;
        for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                confirmed = line.toLongLong();
            }
        }
        QVERIFY(confirmed >= next);

        DocumentStore reader(u"covenly"_s);
        QFuture<std::optional<QString>> read = reader.readDocument(u"draft"_s);
        QVERIFY(settle(read));
        QVERIFY2(read.result().has_value(), "the document is missing or unreadable after a kill");
        const std::optional<qint64> generation = generationOf(*read.result());
        QVERIFY2(generation.has_value(), "the document is not one whole text after a kill");
        // The last confirmed write, or the one after it that had reached its rename.
        QVERIFY(*generation == confirmed || *generation == confirmed + 1);
        QVERIFY(*generation > lastSeen);
        caughtAfterRename += *generation == confirmed + 1 ? 1 : 0;
        lastSeen = *generation;
        next = *generation + 1;
    }
    qInfo() << kKills << "kills," << lastSeen << "writes," << caughtAfterRename
            << "kills between a rename and its report";
    // A leftover temporary file is allowed; nothing else may appear.
    for (const QString& file : storeFiles()) {
        QVERIFY2(file == u"draft.json"_s || file == u"draft.json.tmp"_s, qPrintable(file));
    }
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], kWriterFlag) == 0) {
        return runWriter(argc, argv);
    }
    QCoreApplication app(argc, argv);
    TestStoreCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_store_crash.moc"
