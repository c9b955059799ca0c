/*
 * Exercises DocumentStore against a real folder on disk: names, size limits, UTF-8 handling, write
 * order, failed steps, file modes, and what becomes of content the store cannot use. A test plants
 * raw files or obstacles, drives the store through its futures, then reads the folder back
 * directly, so what the store reports and what is on disk are checked separately. Three FileOps
 * subclasses pass calls on to the real operations while injecting failures or logging, and their
 * state is atomic or locked because the store calls them from a thread of its own. The store
 * folder is cleared before each test and each data row, so no row depends on files left by
 * another.
 */
#include "support/TestSupport.h"

#include "storage/DocumentStore.h"
#include "storage/FileOps.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

// The largest document of the stores that test the limit: the real one fills hundreds of megabytes.
constexpr qsizetype kTestLimit = (3 << 20) + 2; // not a multiple of 3, as the real one is not

// File operations of the real file system with one step made to fail on demand.
class FaultyFileOps : public FileOps {
public:
    // Atomic, like the byte limit below, because the test thread sets it while the store's thread
    // reads it.
    std::atomic<bool> failRename = false;
    std::atomic<qint64> failWriteAfterBytes = -1; // write this many bytes of the file, then fail

    // Throws before touching the disk, so the finished temporary file stays behind and the
    // document keeps its earlier bytes.
    void rename(const QString& from, const QString& to) override {
        if (failRename) {
            throw StoreError(u"rename refused"_s);
        }
        FileOps::rename(from, to);
    }

    void writeSynced(const QString& path, QByteArrayView bytes) override {
        // Read once, so the comparison and the cut below use the same value even if the test
        // changes the field meanwhile.
        const qint64 limit = failWriteAfterBytes;
        // A negative limit turns the fault off, and a text no longer than the limit is written
        // normally. With a limit of 5, a 20-byte text leaves its first 5 bytes in the file and
        // then throws; with 0 it leaves an empty file.
        if (limit >= 0 && limit < bytes.size()) {
            FileOps::writeSynced(path, bytes.first(limit));
            throw StoreError(u"device full"_s);
        }
        FileOps::writeSynced(path, bytes);
    }
};

// Real file operations that log every document write: the sequence number its text starts with, the
// thread it ran on, and whether it began before the write ahead of it had replaced its document.
class WriteLog : public FileOps {
public:
    // Counts a write as in flight from here until rename() has put it in place. This relies on
    // each writeSynced() being followed by one successful rename(); a write that threw would leave
    // the counter raised and mark later writes as overlaps.
    void writeSynced(const QString& path, QByteArrayView bytes) override {
        // fetch_add returns the value before the addition, so anything but 0 means an earlier
        // write has not yet been renamed.
        if (inFlight_.fetch_add(1) != 0) {
            ++overlaps;
        }
        {
            std::lock_guard lock(mutex_);
            const QByteArray text = bytes.toByteArray();
            // Expects texts of the form "17:xxx", from which it logs 17. A text that does not
            // start with a number would be logged as 0.
            sequence_.append(text.left(text.indexOf(':')).toInt());
            threads_.insert(std::this_thread::get_id());
        }
        FileOps::writeSynced(path, bytes);
    }
    void rename(const QString& from, const QString& to) override {
        FileOps::rename(from, to);
        // Lowered only after the real rename has returned, so a write that starts while the
        // replacement is still under way counts as an overlap.
        inFlight_.fetch_sub(1);
    }

    // Returns a copy taken under the lock, so the caller can examine it while the store goes on
    // writing.
    QList<int> sequence() {
        std::lock_guard lock(mutex_);
        return sequence_;
    }
    std::set<std::thread::id> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    std::atomic<int> overlaps = 0;

private:
    std::atomic<int> inFlight_ = 0;
    std::mutex mutex_;
    QList<int> sequence_;
    std::set<std::thread::id> threads_;
};

// Real file operations that note every folder they force to the device.
class FolderSyncLog : public FileOps {
public:
    // Notes the path before forwarding, so the list keeps the order of the calls and includes a
    // folder whose sync then throws. The lock is released before the slow device call.
    void syncFolder(const QString& path) override {
        {
            std::lock_guard lock(mutex_);
            synced_.append(path);
        }
        FileOps::syncFolder(path);
    }
    QStringList synced() {
        std::lock_guard lock(mutex_);
        return synced_;
    }

private:
    std::mutex mutex_;
    QStringList synced_;
};

// Gives the permission bits without the file type, so a regular file of mode 0100600 yields 0600.
// lstat looks at the entry itself and does not follow a symbolic link. A missing path yields 0,
// which fails the comparisons with 0600 and 0700.
mode_t modeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Kinds of entry that can occupy the path of a document. The FIFO matters because a plain open for
// reading blocks until a writer appears, so a store that opened it like a file would hang.
enum class Obstacle { EmptyFolder, FolderWithContent, Fifo };

// Puts something that is not a file at `path`; a folder gets a file inside when asked.
bool placeObstacle(Obstacle obstacle, const QString& path) {
    // mkfifo does not create parent folders, so the store folder has to exist before this is
    // called.
    if (obstacle == Obstacle::Fifo) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    // For EmptyFolder the second operand is already true, so writeRaw() runs only for
    // FolderWithContent. False means the obstacle is not in place and the test cannot go on.
    return QDir().mkpath(path) &&
           (obstacle == Obstacle::EmptyFolder || writeRaw(path + u"/notes.txt"_s, "kept inside"_ba));
}

} // namespace

// Lets QTest carry the enum through a data column and QFETCH. It stands outside the unnamed
// namespace because the macro specializes a template of Qt's and has to be used at global scope.
Q_DECLARE_METATYPE(Obstacle)

class TestDocumentStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The two tests that switch the organization name call
    // useProductNames() again when they finish, since the store's path depends on that name.
    void initTestCase() { useProductNames(); }
    void init() { clearStoreFolder(); }

    void names_data();
    void names();
    void firstReadCreatesFolder();
    void writeReplacesThroughTemporaryFile();
    void characterLimit_data();
    void characterLimit();
    void byteLimitOnRead_data();
    void byteLimitOnRead();
    void malformedUtf8_data();
    void malformedUtf8();
    void loneSurrogateWrittenAsReplacement();
    void writesLandInOrder();
    void removeCurrent();
    void failedStepKeepsEarlierFile_data();
    void failedStepKeepsEarlierFile();
    void unusableDocumentIsMovedAsideBeforeWrite();
    void trimmedDocumentIsCopiedAsideOnce();
    void unusableCurrentIsMovedAsideNotRemoved();
    void folderResolutionIsRetried();
    void storeIsItsOwnersAlone();
    void existingFolderIsRestrictedToItsOwner();
    void nonFileInTheWayIsMovedAside_data();
    void nonFileInTheWayIsMovedAside();
    void blockingCallersNeverRunWritesThemselves();
};

// Each invalid row breaks the rule in one way, so a failing row points to the part that changed.
// The 64 and 65 character rows mark both sides of the length limit, and the kept-aside row shows
// that names the store makes itself are also valid document names.
void TestDocumentStore::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("draft") << u"draft"_s << true;
    QTest::newRow("history") << u"history"_s << true;
    QTest::newRow("current") << u"current"_s << true;
    QTest::newRow("one letter") << u"x"_s << true;
    QTest::newRow("one digit") << u"7"_s << true;
    QTest::newRow("x.y-z_1") << u"x.y-z_1"_s << true;
    QTest::newRow("64 characters") << QString(64, u'a') << true;
    QTest::newRow("kept-aside name") << u"history.unreadable-1767139200"_s << true;
    QTest::newRow("Draft") << u"Draft"_s << false;
    QTest::newRow("-draft") << u"-draft"_s << false;
    QTest::newRow(".draft") << u".draft"_s << false;
    QTest::newRow("a..b") << u"a..b"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("65 characters") << QString(65, u'a') << false;
    QTest::newRow("slash") << u"a/b"_s << false;
    QTest::newRow("space") << u"a b"_s << false;
    QTest::newRow("non-ASCII letter") << u"caf\u00e9"_s << false;
}

// Checks the same name in three places: the static check, the constructor's folder name and the
// document name of a write. The constructor throws at once, while writeDocument() reports the
// error through its future.
void TestDocumentStore::names() {
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(DocumentStore::isValidName(name), valid);

    // The store's own folder name follows the same rule.
    if (valid) {
        DocumentStore named(name);
    } else {
        try {
            DocumentStore named(name);
            // QFAIL returns from the test function, so this is reached only when the constructor
            // did not throw.
            QFAIL("a bad folder name was accepted");
        } catch (const InvalidNameError& error) {
            QCOMPARE(error.argumentName(), u"name"_s);
            QCOMPARE(error.value(), name);
        }
    }

    DocumentStore store(u"covenly"_s);
    QFuture<void> write = store.writeDocument(name, u"text"_s);
    // settle() succeeding says only that the future finished. It also holds for a write that
    // failed, which is why the outcome is looked at separately with failureOf() or by catching the
    // exception.
    QVERIFY(settle(write));
    if (valid) {
        QCOMPARE(failureOf(write), QString());
        QCOMPARE(readRaw(documentFile(name)), "text"_ba);
    } else {
        bool invalidArgument = false;
        try {
            // Rethrows the exception stored in the future. The future has already finished, so
            // this does not block.
            write.waitForFinished();
        } catch (const InvalidNameError& error) {
            invalidArgument = QString::fromUtf8(error.what()).contains(u"(name)"_s);
        }
        QVERIFY(invalidArgument);
        // Reading under an invalid name is not an error: it gives no text, just as a missing
        // document does.
        QFuture<std::optional<QString>> read = store.readDocument(name);
        QVERIFY(settle(read));
        QCOMPARE(read.result(), std::nullopt);
    }
}

void TestDocumentStore::firstReadCreatesFolder() {
    // Depends on init() having removed the folder; otherwise the later check that a read creates
    // it would prove nothing.
    QVERIFY(!QDir(storeFolder()).exists());
    QVERIFY(storeFolder().endsWith(u"/Brindle/Mailsift/covenly"_s));
    DocumentStore store(u"covenly"_s);
    // Looking for a document that does not exist still resolves and creates the folder, so Absent
    // is reported for a folder that is there by then.
    QFuture<DocumentRead> read = store.inspectDocument(u"draft"_s);
    QVERIFY(settle(read));
    QCOMPARE(read.result().state, DocumentState::Absent);
    QVERIFY(QDir(storeFolder()).exists());
    QCOMPARE(store.folderPath(), storeFolder());
}

void TestDocumentStore::writeReplacesThroughTemporaryFile() {
    DocumentStore store(u"covenly"_s);
    // A temporary file left by an interrupted write is ignored, then replaced.
    QVERIFY(writeRaw(documentFile(u"draft"_s) + u".tmp"_s, "{\"half"_ba));
    // Only draft.json counts as the document, so a lone draft.json.tmp reads as absent and its
    // half-written text is never returned.
    QFuture<std::optional<QString>> absent = store.readDocument(u"draft"_s);
    QVERIFY(settle(absent));
    QCOMPARE(absent.result(), std::nullopt);

    QVERIFY(settle(store.writeDocument(u"draft"_s, u"first"_s)));
    QFuture<void> second = store.writeDocument(u"draft"_s, u"zweite \u00fcberarbeitung \U0001F600"_s);
    QVERIFY(settle(second));
    QCOMPARE(failureOf(second), QString());
    // Finding draft.json alone shows that the temporary file was renamed rather than copied, and
    // that the planted leftover is gone too.
    QCOMPARE(storeFiles(), QStringList{u"draft.json"_s});
    // UTF-8 without a byte-order mark.
    QCOMPARE(readRaw(documentFile(u"draft"_s)), u"zweite \u00fcberarbeitung \U0001F600"_s.toUtf8());

    QFuture<std::optional<QString>> read = store.readDocument(u"draft"_s);
    QVERIFY(settle(read));
    QCOMPARE(read.result(), std::optional(u"zweite \u00fcberarbeitung \U0001F600"_s));
}

void TestDocumentStore::characterLimit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    QTest::newRow("as many characters as the limit") << QString(kTestLimit, u'a') << true;
    QTest::newRow("one character more") << QString(kTestLimit + 1, u'a') << false;
    // Within the character limit, but three bytes a character: refused, since it could never be read.
    const QString euros(kTestLimit / 3, u'\u20ac'); // two bytes below the limit
    // The limit is 3145730 bytes. A third of it, rounded down, is 1048576 euro signs of 3 bytes
    // each, or 3145728 bytes; "ab" brings that to exactly the limit, and "abc" to 3145731. The
    // refused text has only 1048579 characters, so only a count of encoded bytes can turn it away.
    QTest::newRow("as many UTF-8 bytes as the limit") << euros + u"ab"_s << true;
    QTest::newRow("one UTF-8 byte more") << euros + u"abc"_s << false;
}

void TestDocumentStore::characterLimit() {
    QFETCH(QString, text);
    QFETCH(bool, written);
    DocumentStore store(u"covenly"_s, systemFileOps(), kTestLimit);
    // Puts a document in place first, so that a refused write can be shown to leave it alone.
    QVERIFY(settle(store.writeDocument(u"history"_s, u"earlier"_s)));

    QFuture<void> write = store.writeDocument(u"history"_s, text);
    QVERIFY(settle(write));
    if (written) {
        QCOMPARE(failureOf(write), QString());
        QFuture<std::optional<QString>> read = store.readDocument(u"history"_s);
        QVERIFY(settle(read));
        QVERIFY(read.result() == text);
    } else {
        QCOMPARE(failureOf(write), u"document too large"_s);
        QCOMPARE(readRaw(documentFile(u"history"_s)), "earlier"_ba);
        // No temporary file remains after the refusal, in contrast to a write that fails halfway
        // on the device.
        QCOMPARE(storeFiles(), QStringList{u"history.json"_s});
    }
}

void TestDocumentStore::byteLimitOnRead_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("as many bytes as the limit") << kTestLimit << true;
    QTest::newRow("one byte more") << kTestLimit + 1 << false;
}

// Plants the file directly, since the store itself would refuse to write one above the limit. An
// oversized file is Unreadable with empty text, not cut down to the limit.
void TestDocumentStore::byteLimitOnRead() {
    QFETCH(qsizetype, size);
    QFETCH(bool, read);
    QVERIFY(writeRaw(documentFile(u"draft"_s), QByteArray(size, 'z')));
    DocumentStore store(u"covenly"_s, systemFileOps(), kTestLimit);
    QFuture<DocumentRead> inspected = store.inspectDocument(u"draft"_s);
    QVERIFY(settle(inspected));
    QCOMPARE(inspected.result().state, read ? DocumentState::Read : DocumentState::Unreadable);
    QCOMPARE(inspected.result().text.size(), read ? size : 0);
}

// Each row is invalid in a different way, so a decoder that is lenient in one respect fails just
// that row. For example, the encoded surrogate would decode to U+D800 and the last-but-one row to
// U+110000, one past the highest code point.
void TestDocumentStore::malformedUtf8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("stray continuation byte") << "ab\x80"_ba;
    QTest::newRow("cut sequence at the end") << "ab\xc3"_ba;
    QTest::newRow("byte 0xff") << "\xff"_ba;
    QTest::newRow("overlong slash") << "\xc0\xaf"_ba;
    QTest::newRow("encoded surrogate") << "\xed\xa0\x80"_ba;
    QTest::newRow("beyond U+10FFFF") << "\xf4\x90\x80\x80"_ba;
    QTest::newRow("Latin-1 umlaut") << "Gr\xfc\xdf"_ba;
}

void TestDocumentStore::malformedUtf8() {
    QFETCH(QByteArray, bytes);
    QVERIFY(writeRaw(documentFile(u"draft"_s), bytes));
    DocumentStore store(u"covenly"_s);
    QFuture<std::optional<QString>> read = store.readDocument(u"draft"_s);
    QVERIFY(settle(read));
    // readDocument() gives no text here, as it does for a missing file. Telling the two apart
    // takes inspectDocument(), which reports Unreadable or Absent.
    QCOMPARE(read.result(), std::nullopt);
}

// Each unpaired half becomes one U+FFFD, encoded as ef bf bd, while the proper pair in the middle
// becomes the four bytes f0 9f 98 80. The write succeeds rather than being refused.
void TestDocumentStore::loneSurrogateWrittenAsReplacement() {
    DocumentStore store(u"covenly"_s);
    QString text = u"a"_s;
    text.append(QChar(0xd83d)); // high half without its low half
    text.append(u"b\U0001F600"_s);
    text.append(QChar(0xdc00)); // low half alone at the end
    QVERIFY(settle(store.writeDocument(u"draft"_s, text)));
    // The literal is split because a hex escape takes in as many hex digits as follow: written in
    // one piece, the b after \xbd would become part of the escape.
    QCOMPARE(readRaw(documentFile(u"draft"_s)), "a\xef\xbf\xbd"
                                                "b\xf0\x9f\x98\x80\xef\xbf\xbd"_ba);
}

void TestDocumentStore::writesLandInOrder() {
    DocumentStore store(u"covenly"_s);
    // Large and small texts alternate, so a later small write would overtake an earlier large one if the
    // store ran them side by side.
    constexpr int kWrites = 40;
    QList<int> completed;
    QList<QFuture<void>> writes;
    for (int i = 0; i < kWrites; ++i) {
        // Even numbers get 400000 characters and odd ones 10. The number in front tells which
        // write a text came from; the last is 39, a small one.
        const QString text = u"%1:"_s.arg(i) + QString(i % 2 == 0 ? 400000 : 10, QChar(u'a' + i % 26));
        // The continuation has this object as its context, so it runs in the test's thread through
        // the event loop and can append to the list without a lock.
        writes.append(
            store.writeDocument(u"draft"_s, text).then(this, [&completed, i] { completed.append(i); }));
    }
    // Asked for while writes may still be pending, the read must wait its turn behind them and
    // return the text of write 39.
    QFuture<std::optional<QString>> read = store.readDocument(u"draft"_s);
    QVERIFY(settle(read));
    QVERIFY(read.result().has_value());
    QVERIFY(read.result()->startsWith(u"%1:"_s.arg(kWrites - 1)));
    // The read may settle before the last continuations have been delivered, so this keeps the
    // event loop running until all 40 have arrived.
    QTRY_COMPARE(completed.size(), kWrites);
    for (int i = 0; i < kWrites; ++i) {
        QCOMPARE(completed.at(i), i);
    }
    QCOMPARE(storeFiles(), QStringList{u"draft.json"_s});
}

void TestDocumentStore::removeCurrent() {
    DocumentStore store(u"covenly"_s);
    // Removing a document that does not exist counts as success, so a caller need not check for it
    // first.
    QFuture<void> nothingThere = store.removeCurrentDocument();
    QVERIFY(settle(nothingThere));
    QCOMPARE(failureOf(nothingThere), QString());

    QVERIFY(settle(store.writeDocument(u"current"_s, u"contract-1773480413589793"_s)));
    QVERIFY(settle(store.writeDocument(u"draft"_s, u"{}"_s)));
    QVERIFY(settle(store.removeCurrentDocument()));
    // Only current.json goes; the draft written beside it stays.
    QCOMPARE(storeFiles(), QStringList{u"draft.json"_s});
}

// A value of -1 leaves writing intact, so each row makes exactly one step fail: the rename, or the
// write after 5 or 0 bytes.
void TestDocumentStore::failedStepKeepsEarlierFile_data() {
    QTest::addColumn<bool>("renameFails");
    QTest::addColumn<qint64>("bytesBeforeFailure");
    QTest::newRow("rename fails") << true << qint64(-1);
    QTest::newRow("device fails after 5 bytes") << false << qint64(5);
    QTest::newRow("device full at once") << false << qint64(0);
}

void TestDocumentStore::failedStepKeepsEarlierFile() {
    QFETCH(bool, renameFails);
    QFETCH(qint64, bytesBeforeFailure);
    auto ops = std::make_shared<FaultyFileOps>();
    DocumentStore store(u"covenly"_s, ops);
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[\"earlier\"]"_s)));

    // The faults are switched on only after the first write has settled, so they cannot hit the
    // document that has to survive.
    ops->failRename = renameFails;
    ops->failWriteAfterBytes = bytesBeforeFailure;
    QFuture<void> write = store.writeDocument(u"history"_s, u"[\"later and longer\"]"_s);
    QVERIFY(settle(write));
    QVERIFY(!failureOf(write).isEmpty());
    // The earlier text survives because the new bytes go to the temporary file and reach the
    // document only by rename, whichever step fails.
    QCOMPARE(readRaw(documentFile(u"history"_s)), "[\"earlier\"]"_ba);

    // The device recovers: the next write replaces the document and the leftover temporary file.
    ops->failRename = false;
    ops->failWriteAfterBytes = -1;
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[\"third\"]"_s)));
    QCOMPARE(readRaw(documentFile(u"history"_s)), "[\"third\"]"_ba);
    QCOMPARE(storeFiles(), QStringList{u"history.json"_s});
}

void TestDocumentStore::unusableDocumentIsMovedAsideBeforeWrite() {
    const QByteArray notUtf8 = "[{\"id\":\"contract-1\",\"name\":\"M\xfcller\"}]"_ba;
    const QByteArray notAnArray = "{\"id\":1}"_ba;
    QVERIFY(writeRaw(documentFile(u"history"_s), notUtf8));
    QVERIFY(writeRaw(documentFile(u"draft"_s), notAnArray));

    DocumentStore store(u"covenly"_s);
    QFuture<DocumentRead> history = store.inspectDocument(u"history"_s);
    // The callback judges text that has already decoded. Returning Refused makes the valid UTF-8
    // of the draft as Unreadable as the broken bytes of the history.
    QFuture<DocumentRead> draft = store.inspectDocument(u"draft"_s, [](const QString& text) {
        return text.startsWith(u'[') ? DocumentUse::Whole : DocumentUse::Refused;
    });
    QVERIFY(settle(draft));
    // Only the draft was settled above; result() waits for the history by itself if it has to.
    QCOMPARE(history.result().state, DocumentState::Unreadable);
    QCOMPARE(draft.result().state, DocumentState::Unreadable);
    // Reading alone moves nothing.
    QCOMPARE(storeFiles(), (QStringList{u"draft.json"_s, u"history.json"_s}));

    // The name of a kept-aside file carries the time in whole seconds, so taking the clock before
    // and after the writes gives inclusive bounds for it.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[]"_s)));
    QVERIFY(settle(store.writeDocument(u"draft"_s, u"{}"_s)));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    // Written twice more: only the first write moves anything aside.
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[1]"_s)));

    const QStringList files = storeFiles();
    // Two current documents and two kept aside. The further write of the history must not set
    // aside the good text it replaces, which would make five.
    QCOMPARE(files.size(), 4);
    const QRegularExpression aside(u"^(draft|history)\\.unreadable-(\\d+)\\.json$"_s);
    for (const QString& file : files) {
        const QRegularExpressionMatch match = aside.match(file);
        if (!match.hasMatch()) {
            continue;
        }
        const qint64 seconds = match.captured(2).toLongLong();
        QVERIFY(seconds >= before && seconds <= after);
        // Dropping the 5 characters of ".json" leaves a name the store accepts, so a kept-aside
        // document can be read through the store as well.
        QVERIFY(DocumentStore::isValidName(file.chopped(5)));
        // Compares the raw bytes, since the point of keeping the file is that nothing in it was
        // converted or lost.
        QCOMPARE(readRaw(storeFolder() + u'/' + file),
                 match.captured(1) == u"draft"_s ? notAnArray : notUtf8);
    }
    QCOMPARE(readRaw(documentFile(u"history"_s)), "[1]"_ba);
    QCOMPARE(readRaw(documentFile(u"draft"_s)), "{}"_ba);
}

void TestDocumentStore::trimmedDocumentIsCopiedAsideOnce() {
    const QByteArray original = "[\"kept\",\"left out\"]"_ba;
    QVERIFY(writeRaw(documentFile(u"history"_s), original));
    DocumentStore store(u"covenly"_s);
    // Trimmed means the caller used only part of the text. The read still succeeds and returns all
    // of it, but the next write would drop the rest for good, so the original is copied first.
    QFuture<DocumentRead> read =
        store.inspectDocument(u"history"_s, [](const QString&) { return DocumentUse::Trimmed; });
    QVERIFY(settle(read));
    QCOMPARE(read.result().state, DocumentState::Read);
    QCOMPARE(read.result().text, QString::fromUtf8(original));
    // Reading alone copies nothing.
    QCOMPARE(storeFiles(), QStringList{u"history.json"_s});

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[\"kept\"]"_s)));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    // The document on disk is now the store's own output, so replacing it again must not produce a
    // second copy.
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[\"kept\",\"new\"]"_s)));

    const QStringList files = storeFiles();
    QCOMPARE(files.size(), 2);
    // Index 1 is the copy as long as storeFiles() lists by name, where "history.json" comes before
    // "history.trimmed-".
    const QRegularExpressionMatch match =
        QRegularExpression(u"^history\\.trimmed-(\\d+)\\.json$"_s).match(files.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(files.join(u' ')));
    QVERIFY(match.captured(1).toLongLong() >= before && match.captured(1).toLongLong() <= after);
    QCOMPARE(readRaw(storeFolder() + u'/' + files.at(1)), original);
    QCOMPARE(readRaw(documentFile(u"history"_s)), "[\"kept\",\"new\"]"_ba);
}

void TestDocumentStore::unusableCurrentIsMovedAsideNotRemoved() {
    QVERIFY(writeRaw(documentFile(u"current"_s), "contract-\xff"_ba));
    DocumentStore store(u"covenly"_s);
    // Makes the store read the broken document before it is asked to remove it, as a program would
    // at start-up.
    QVERIFY(settle(store.inspectDocument(u"current"_s)));
    QVERIFY(settle(store.removeCurrentDocument()));
    const QStringList files = storeFiles();
    // The one file left is the moved one: current.json is gone, as the caller asked, yet its bytes
    // are kept.
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().startsWith(u"current.unreadable-"_s));
    QCOMPARE(readRaw(storeFolder() + u'/' + files.first()), "contract-\xff"_ba);
}

void TestDocumentStore::folderResolutionIsRetried() {
    // A file where the product folder should be makes the folder impossible to create.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The organization name is part of the store's path, so changing it sends this store to a tree
    // of its own where the blocker can stand.
    QCoreApplication::setOrganizationName(u"BrindleBlocked"_s);
    const QString blocker = dataHome + u"/BrindleBlocked"_s;
    QVERIFY(writeRaw(blocker, "in the way"_ba));

    // Construction succeeds although the folder cannot be made; the failure shows up in the first
    // operation's future.
    DocumentStore store(u"covenly"_s);
    QFuture<void> blocked = store.writeDocument(u"draft"_s, u"{}"_s);
    QVERIFY(settle(blocked));
    QVERIFY(!failureOf(blocked).isEmpty());

    QVERIFY(QFile::remove(blocker));
    // Uses the same store object, which shows that a failed attempt to create the folder is not
    // remembered and a caller need not build a new store.
    QFuture<void> retried = store.writeDocument(u"draft"_s, u"{}"_s);
    QVERIFY(settle(retried));
    QCOMPARE(failureOf(retried), QString());
    QCOMPARE(readRaw(dataHome + u"/BrindleBlocked/Mailsift/covenly/draft.json"_s), "{}"_ba);
    useProductNames();
}

void TestDocumentStore::storeIsItsOwnersAlone() {
    // A tree nothing has made yet, under a umask that would leave every file open to everyone.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QCoreApplication::setOrganizationName(u"BrindleFresh"_s);
    // The umask belongs to the whole process. At 0 it masks nothing, so the modes checked below
    // can only come from what the store asks for.
    const mode_t umaskBefore = ::umask(0);
    // Runs on every way out, including the early return of a failing QVERIFY, so later tests do
    // not inherit the umask or the changed name.
    const auto restore = qScopeGuard([umaskBefore] {
        ::umask(umaskBefore);
        useProductNames();
    });
    const QString top = dataHome + u"/BrindleFresh"_s;
    const QString folder = top + u"/Mailsift/covenly"_s;
    QVERIFY(!QFileInfo::exists(top));

    auto ops = std::make_shared<FolderSyncLog>();
    DocumentStore store(u"covenly"_s, ops);
    QVERIFY(settle(store.inspectDocument(u"draft"_s)));
    // Checks the two parent folders as well as the store's own, since the store had to create all
    // three.
    for (const QString& made : {top, top + u"/Mailsift"_s, folder}) {
        QCOMPARE(modeOf(made), mode_t(0700));
    }
    // Each new folder's entry is forced to the device in its parent.
    QCOMPARE(ops->synced(), (QStringList{dataHome, top, top + u"/Mailsift"_s}));

    // A temporary file a crash left behind, open to everyone, becomes the document; the document is not.
    QVERIFY(writeRaw(folder + u"/draft.json.tmp"_s, "{\"half"_ba));
    // Opening an existing file leaves its mode alone, so simply reusing this leftover would carry
    // 0666 through the rename to draft.json.
    QVERIFY(::chmod(QFile::encodeName(folder + u"/draft.json.tmp"_s).constData(), 0666) == 0);
    QVERIFY(settle(store.writeDocument(u"draft"_s, u"{}"_s)));
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[]"_s)));
    QCOMPARE(modeOf(folder + u"/draft.json"_s), mode_t(0600));
    QCOMPARE(modeOf(folder + u"/history.json"_s), mode_t(0600));
    QCOMPARE(readRaw(folder + u"/draft.json"_s), "{}"_ba);
}

void TestDocumentStore::existingFolderIsRestrictedToItsOwner() {
    // As an older version left them: the folder and two documents, one unreadable and one read only in
    // part, open to others.
    QVERIFY(writeRaw(documentFile(u"draft"_s), "not a draft"_ba));
    QVERIFY(writeRaw(documentFile(u"history"_s), "[1,2,3]"_ba));
    // Mode 0755 lets others list and enter the folder, and 0644 below lets them read the
    // documents; the store must narrow both.
    QVERIFY(::chmod(QFile::encodeName(storeFolder()).constData(), 0755) == 0);
    for (const QString& name : {u"draft"_s, u"history"_s}) {
        QVERIFY(::chmod(QFile::encodeName(documentFile(name)).constData(), 0644) == 0);
    }
    // Turns on the store's info messages so that the one expected below is emitted; the guard
    // resets the filter rules afterwards.
    QLoggingCategory::setFilterRules(u"covenly.storage.info=true"_s);
    const auto restore = qScopeGuard([] { QLoggingCategory::setFilterRules({}); });
    // Has to be registered before the store is used. QTest also fails the test if the message does
    // not arrive, so this checks that the change is reported.
    QTest::ignoreMessage(QtInfoMsg,
                         QRegularExpression(u"^took other users' access off the data folder \"/"_s));

    DocumentStore store(u"covenly"_s);
    // Refused leads to a move and Trimmed to a copy at the next write, so both ways of keeping a
    // file aside are checked for their mode.
    QVERIFY(settle(store.inspectDocument(u"draft"_s, [](const QString&) { return DocumentUse::Refused; })));
    QVERIFY(settle(store.inspectDocument(u"history"_s, [](const QString&) { return DocumentUse::Trimmed; })));
    QCOMPARE(modeOf(storeFolder()), mode_t(0700));

    // What is kept aside, moved or copied, is for its owner alone, and so is what replaces it.
    QVERIFY(settle(store.writeDocument(u"draft"_s, u"{}"_s)));
    QVERIFY(settle(store.writeDocument(u"history"_s, u"[1]"_s)));
    const QStringList files = storeFiles();
    // Each document gives two files: draft.json with its unreadable original, and history.json
    // with its trimmed copy.
    QCOMPARE(files.size(), 4);
    for (const QString& file : files) {
        QCOMPARE(modeOf(storeFolder() + u'/' + file), mode_t(0600));
    }
}

// The document and the blocked path are separate columns because the obstacle may sit at the
// temporary file instead. The last row goes through removal, which must clear the path without
// deleting what stands there.
void TestDocumentStore::nonFileInTheWayIsMovedAside_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("obstacleFile");
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<bool>("readFirst"); // as at start-up, before the first write
    QTest::newRow("folder at the document")
        << u"draft"_s << u"draft.json"_s << Obstacle::EmptyFolder << false;
    QTest::newRow("folder with content at the document, read first")
        << u"draft"_s << u"draft.json"_s << Obstacle::FolderWithContent << true;
    QTest::newRow("folder at the temporary file")
        << u"draft"_s << u"draft.json.tmp"_s << Obstacle::FolderWithContent << false;
    QTest::newRow("FIFO at the document, read first")
        << u"draft"_s << u"draft.json"_s << Obstacle::Fifo << true;
    QTest::newRow("FIFO at the temporary file")
        << u"draft"_s << u"draft.json.tmp"_s << Obstacle::Fifo << false;
    QTest::newRow("folder at current, removed")
        << u"current"_s << u"current.json"_s << Obstacle::EmptyFolder << false;
}

void TestDocumentStore::nonFileInTheWayIsMovedAside() {
    QFETCH(QString, document);
    QFETCH(QString, obstacleFile);
    QFETCH(Obstacle, obstacle);
    QFETCH(bool, readFirst);
    QVERIFY(QDir().mkpath(storeFolder()));
    QVERIFY(placeObstacle(obstacle, storeFolder() + u'/' + obstacleFile));

    DocumentStore store(u"covenly"_s);
    // Reading must come back with Unreadable rather than hang on the FIFO or report the path as
    // absent.
    if (readFirst) {
        QFuture<DocumentRead> read = store.inspectDocument(document);
        QVERIFY(settle(read));
        QCOMPARE(read.result().state, DocumentState::Unreadable);
    }
    const bool removing = document == u"current"_s;
    QFuture<void> done =
        removing ? store.removeCurrentDocument() : store.writeDocument(document, u"{\"a\":1}"_s);
    QVERIFY(settle(done));
    QCOMPARE(failureOf(done), QString());

    // The name kept aside comes from the document even when the obstacle stood at draft.json.tmp,
    // so the expected prefix is draft.unreadable- in both cases.
    const QString asideFile = document + u".unreadable-"_s;
    QStringList expected{asideFile};
    if (!removing) {
        expected.append(document + u".json"_s);
        QCOMPARE(readRaw(documentFile(document)), "{\"a\":1}"_ba);
    }
    // QDir::System is needed for the FIFO, which QDir otherwise leaves out of a listing on Unix.
    QStringList entries =
        QDir(storeFolder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QCOMPARE(entries.size(), expected.size());
    // value(0) gives an empty string when nothing matches, so the check below fails and prints the
    // entries instead of indexing past the end.
    const QString aside = entries.filter(asideFile).value(0);
    QVERIFY2(QRegularExpression(u"^"_s + document + u"\\.unreadable-\\d+\\.json$"_s).match(aside).hasMatch(),
             qPrintable(entries.join(u", "_s)));
    // Moved whole, and nothing inside it followed or deleted.
    const QFileInfo moved(storeFolder() + u'/' + aside);
    QCOMPARE(moved.isDir(), obstacle != Obstacle::Fifo);
    if (obstacle == Obstacle::FolderWithContent) {
        QCOMPARE(readRaw(moved.filePath() + u"/notes.txt"_s), "kept inside"_ba);
    }
    // Only the first write after the obstacle moves anything.
    if (!removing) {
        QVERIFY(settle(store.writeDocument(document, u"{}"_s)));
        // Two entries are the document and the single obstacle kept aside; a third would mean the
        // good document had been moved too.
        QCOMPARE(QDir(storeFolder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
                 2);
    }
}

// Waiting on a QFuture can run a task that has not started yet on the waiting thread itself.
// Writes run that way could overtake or overlap each other on the shared temporary file, so the
// test makes five threads wait often and checks order, overlap and thread.
void TestDocumentStore::blockingCallersNeverRunWritesThemselves() {
    // Several threads write the same document and each blocks on the result of its latest write, as a
    // caller that must know the outcome does. The order they asked in is the order of `next`.
    auto log = std::make_shared<WriteLog>();
    DocumentStore store(u"covenly"_s, log);
    constexpr int kThreads = 4;
    constexpr int kWritesEach = 25;
    std::mutex asking;
    int next = 0;
    std::atomic<int> failures = 0;
    const auto writer = [&] {
        for (int i = 0; i < kWritesEach; ++i) {
            QFuture<void> write;
            {
                // Taking the number and asking for the write happen under one lock. Without it a
                // thread could take 7, be overtaken by the one holding 8, and the expected order
                // would no longer be that of the requests.
                std::lock_guard lock(asking);
                write = store.writeDocument(u"draft"_s, u"%1:"_s.arg(next++) + QString(20000, u'x'));
            }
            // Waits after the 5th, 10th, 15th, 20th and 25th write, outside the lock, so others
            // keep queuing meanwhile. The last wait falls on the thread's final write.
            if (i % 5 == 4) {
                try {
                    write.waitForFinished();
                } catch (const std::exception&) {
                    ++failures; // two writes sharing one temporary file
                }
            }
        }
    };
    std::vector<std::thread> callers;
    // Starts with the test's own thread, which also calls writer() and so must not be found
    // running a write.
    std::set<std::thread::id> callerThreads{std::this_thread::get_id()};
    for (int t = 0; t < kThreads; ++t) {
        callers.emplace_back(writer);
        callerThreads.insert(callers.back().get_id());
    }
    writer(); // the test's own thread asks and blocks too
    for (std::thread& caller : callers) {
        caller.join();
    }
    QFuture<std::optional<QString>> read = store.readDocument(u"draft"_s);
    // All callers have been joined, so this read is asked for after the last write and returns
    // that write's text.
    read.waitForFinished();

    // Four threads and the test's own make 5 times 25, or 125 writes, numbered 0 to 124; the final
    // text starts with "124:".
    constexpr int kWrites = (kThreads + 1) * kWritesEach;
    QList<int> inOrder;
    for (int i = 0; i < kWrites; ++i) {
        inOrder.append(i);
    }
    QCOMPARE(failures.load(), 0);
    // Equality with the full list shows at once that no write was lost, repeated, merged or
    // reordered.
    QCOMPARE(log->sequence(), inOrder);
    QCOMPARE(log->overlaps.load(), 0);
    QVERIFY(read.result() && read.result()->startsWith(u"%1:"_s.arg(kWrites - 1)));
    // Every write ran on one thread of the store's, none on a caller's.
    const std::set<std::thread::id> ran = log->threads();
    QCOMPARE(ran.size(), std::size_t(1));
    QVERIFY(!callerThreads.contains(*ran.begin()));
}

// Creates a QCoreApplication without a GUI, enough for the event loop that the continuations need.
// The moc file is included below because the class with Q_OBJECT is defined in this source file,
// not in a header.
QTEST_GUILESS_MAIN(TestDocumentStore)
#include "tst_document_store.moc"
