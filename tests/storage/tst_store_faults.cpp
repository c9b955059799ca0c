// Saving on a device that fails: a write cut off after some bytes, a full disk, a rename or a flush that
// fails, a read error at start-up, a file size limit enforced by the kernel itself, a folder where a
// document should be that cannot be moved, and a data folder that cannot be created. Whatever fails,
// the document saved before stays whole on the disk, the working draft in memory is untouched, the user
// is told, and the next save once the device works again succeeds.

#include "StateTestSupport.h"

#include "export/FakeFileDialogs.h"
#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "platform/FileDialogs.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

const QString kDraftSaved = u"Draft saved on this device"_s;
const QString kDraftFailed = u"Could not save on this device"_s;
const QString kHistorySaved = u"Contract saved on this device."_s;
const QString kHistoryFailed = u"Could not save on this device."_s;
const QString kSkipped = u"A saved draft could not be read and was skipped."_s;
const QString kFolderUnavailable =
    u"The data folder could not be opened. Your changes are kept until they can be saved."_s;

enum class Fault {
    None,
    CutAfterBytes, // the device takes some bytes of the write, then reports an I/O error
    DiskFull,      // the same, with "no space left on device"
    FlushFails,    // every byte is written, the flush to the device fails
    RenameFails,   // the finished temporary file cannot replace the document
    ReadFails,     // the document is there and cannot be read
};

// The real file operations, with one fault switched on for the files named in `targets` (file names
// such as "draft.json.tmp"). Bytes the device took before failing stay in the file, as on a real device.
class FaultyDevice : public FileOps {
public:
    void arm(Fault fault, QSet<QString> targets, qsizetype cutAfter = 0) {
        std::lock_guard lock(mutex_);
        fault_ = fault;
        targets_ = std::move(targets);
        cutAfter_ = cutAfter;
        hits_ = 0;
    }
    void disarm() { arm(Fault::None, {}); }
    int hits() {
        std::lock_guard lock(mutex_);
        return hits_;
    }

    void writeSynced(const QString& path, QByteArrayView bytes) override {
        const Fault fault = faultFor(path, {Fault::CutAfterBytes, Fault::DiskFull, Fault::FlushFails});
        if (fault == Fault::CutAfterBytes || fault == Fault::DiskFull) {
            FileOps::writeSynced(path, bytes.first(qMin(cutAfter_, bytes.size())));
            throw StoreError(u"cannot write "_s + path + u": "_s +
                             QString::fromLocal8Bit(std::strerror(fault == Fault::DiskFull ? ENOSPC : EIO)));
        }
        FileOps::writeSynced(path, bytes);
        if (fault == Fault::FlushFails) {
            throw StoreError(u"cannot sync "_s + path + u": "_s + QString::fromLocal8Bit(std::strerror(EIO)));
        }
    }
    void rename(const QString& from, const QString& to) override {
        if (faultFor(from, {Fault::RenameFails}) != Fault::None) {
            throw StoreError(u"cannot rename "_s + from + u": "_s +
                             QString::fromLocal8Bit(std::strerror(EIO)));
        }
        FileOps::rename(from, to);
    }
    QByteArray readAll(const QString& path) override {
        if (faultFor(path, {Fault::ReadFails}) != Fault::None) {
            throw StoreError(u"cannot read "_s + path + u": "_s + QString::fromLocal8Bit(std::strerror(EIO)));
        }
        return FileOps::readAll(path);
    }

private:
    // The armed fault when it is one of `kinds` and the file is a target; each such answer is a hit.
    Fault faultFor(const QString& path, std::initializer_list<Fault> kinds) {
        std::lock_guard lock(mutex_);
        if (std::find(kinds.begin(), kinds.end(), fault_) == kinds.end() ||
            !targets_.contains(QFileInfo(path).fileName())) {
            return Fault::None;
        }
        ++hits_;
        return fault_;
    }

    std::mutex mutex_;
    Fault fault_ = Fault::None;
    QSet<QString> targets_;
    qsizetype cutAfter_ = 0;
    int hits_ = 0;
};

// Files larger than `bytes` cannot be written by this process while it lives: the kernel fails the write
// with EFBIG (the signal it would send first is ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
    bool ok = false;

private:
    rlimit saved_{};
};

// A folder in which no entry can be created, renamed or removed by this process: read-only permissions
// for an ordinary user, the immutable attribute for root (whom permissions do not stop). `ok` is false
// when neither holds on this machine.
class FrozenFolder {
public:
    explicit FrozenFolder(const QString& path)
        : path_(QFile::encodeName(path)) {
        if (::geteuid() != 0) {
            ::chmod(path_.constData(), 0555);
        } else {
            setImmutable(true);
        }
        // Whatever was asked, only a refused change shows the folder is frozen.
        const QByteArray probe = path_ + "/probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ok = fd < 0;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
        }
    }
    ~FrozenFolder() {
        if (::geteuid() != 0) {
            ::chmod(path_.constData(), 0755);
        } else {
            setImmutable(false);
        }
    }
    bool ok = false;

private:
    void setImmutable(bool on) {
        const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    QByteArray path_;
};

// Counts the storage warnings that contain `text`, from any thread, while it lives.
class StorageWarnings {
public:
    explicit StorageWarnings(const char* text) {
        text_ = text;
        count = 0;
        previous_ = qInstallMessageHandler(&StorageWarnings::handle);
    }
    ~StorageWarnings() { qInstallMessageHandler(previous_); }
    static inline std::atomic<int> count = 0;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && qstrcmp(context.category, "covenly.storage") == 0 &&
            message.contains(QLatin1StringView(text_))) {
            ++count;
        }
        previous_(type, context, message);
    }
    static inline const char* text_ = "";
    static inline QtMessageHandler previous_ = nullptr;
};

ContractRecord recordTitled(const QString& title) {
    ContractRecord record = sampleContract();
    record.agreementTitle = title;
    return record;
}

std::optional<ContractRecord> storedRecord(const QString& name) {
    const std::optional<Json> parsed = parseJsonText(readRaw(documentFile(name)));
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    return fromJson(*parsed);
}

QStringList storedHistoryTitles() {
    QStringList titles;
    const std::optional<Json> parsed = parseJsonText(readRaw(documentFile(u"history"_s)));
    if (parsed && parsed->is_array()) {
        for (const Json& element : *parsed) {
            titles.append(fromJson(element.at("data")).agreementTitle);
        }
    }
    return titles;
}

// Every row: the fault and the bytes the device takes before it fails.
void addWriteFaultRows() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<qsizetype>("cutAfter");
    QTest::newRow("device fails before the first byte") << Fault::CutAfterBytes << qsizetype(0);
    QTest::newRow("device fails after 1 byte") << Fault::CutAfterBytes << qsizetype(1);
    QTest::newRow("device fails after 700 bytes") << Fault::CutAfterBytes << qsizetype(700);
    QTest::newRow("disk full after 4096 bytes") << Fault::DiskFull << qsizetype(4096);
    QTest::newRow("flush to the device fails") << Fault::FlushFails << qsizetype(0);
    QTest::newRow("rename over the document fails") << Fault::RenameFails << qsizetype(0);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestStoreFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    void init() {
        clearStoreFolder();
        device = std::make_shared<FaultyDevice>();
        state = std::make_unique<AppState>(contractKind(), DocumentStore(u"covenly"_s, device), loadPdfFonts);
    }
    void cleanup() { state.reset(); }

    void failedDraftWriteKeepsEarlierFile_data() { addWriteFaultRows(); }
    void failedDraftWriteKeepsEarlierFile();
    void failedHistorySaveThenNextSucceeds_data() { addWriteFaultRows(); }
    void failedHistorySaveThenNextSucceeds();
    void failedLinkAfterHistoryIsReported();
    void autosaveFailureKeepsEditsForTheNextChange();
    void kernelFileSizeLimitKeepsEarlierDraft();
    void readErrorAtStartUpKeepsTheDocument();
    void unmovableFolderAtDraftIsReportedOnce_data();
    void unmovableFolderAtDraftIsReportedOnce();
    void saveFailsWhenItsDraftWriteFails_data();
    void saveFailsWhenItsDraftWriteFails();
    void dataFolderThatCannotBeCreatedIsRetried();
    void failedExportWriteLeavesChosenFileUntouched();
    void exportIntoMissingFolderCreatesNothing();

private:
    // The state's own save, waited for on the event loop as the screen would.
    void saveDraftNow() { QVERIFY(settle(state->saveDraft())); }
    // An edit's autosave without its preview, which no test here looks at: a render still running when
    // the test ends would outlive the state.
    void scheduleSaveOnly() {
        ManualClock clock;
        state->edit([](ContractRecord&) {});
        clock.advance(std::chrono::milliseconds(AppState::kAutosavePauseMs));
        // The preview's pause is still running on this clock, which stops it as it goes.
    }
    bool saveToHistoryNow() {
        QFuture<bool> saved = state->saveToHistory();
        return settle(saved) && saved.result();
    }

    std::shared_ptr<FaultyDevice> device;
    std::unique_ptr<AppState> state;
};

void TestStoreFaults::failedDraftWriteKeepsEarlierFile() {
    QFETCH(Fault, fault);
    QFETCH(qsizetype, cutAfter);

    StateAccess::contract(*state) = recordTitled(u"Saved before"_s);
    saveDraftNow();
    QCOMPARE(state->statusMessage(), kDraftSaved);
    const QByteArray earlier = readRaw(documentFile(u"draft"_s));
    QVERIFY(!earlier.isEmpty());

    StateAccess::contract(*state).agreementTitle = u"Typed since"_s;
    const ContractRecord edited = state->contract();
    device->arm(fault, {u"draft.json.tmp"_s}, cutAfter);
    saveDraftNow();
    QCOMPARE(device->hits(), 1);
    QCOMPARE(state->statusMessage(), kDraftFailed);
    QCOMPARE(readRaw(documentFile(u"draft"_s)), earlier);
    QCOMPARE(state->contract(), edited);

    // A restart now finds the earlier draft, whole.
    {
        AppState restarted(contractKind(), DocumentStore(u"covenly"_s), loadPdfFonts);
        QVERIFY(settle(restarted.loadFromDevice()));
        QCOMPARE(restarted.contract().agreementTitle, u"Saved before"_s);
        QCOMPARE(restarted.statusMessage(), QString());
    }

    device->disarm();
    saveDraftNow();
    QCOMPARE(state->statusMessage(), kDraftSaved);
    QCOMPARE(storedRecord(u"draft"_s), std::optional<ContractRecord>(deepCopy(edited)));
    QVERIFY(!storeFiles().contains(u"draft.json.tmp"_s));
}

void TestStoreFaults::failedHistorySaveThenNextSucceeds() {
    QFETCH(Fault, fault);
    QFETCH(qsizetype, cutAfter);

    StateAccess::contract(*state) = recordTitled(u"First"_s);
    QVERIFY(saveToHistoryNow());
    QCOMPARE(state->statusMessage(), kHistorySaved);
    const QByteArray earlierHistory = readRaw(documentFile(u"history"_s));
    const QByteArray earlierCurrent = readRaw(documentFile(u"current"_s));

    StateAccess::contract(*state).agreementTitle = u"Second"_s;
    const ContractRecord edited = state->contract();
    device->arm(fault, {u"history.json.tmp"_s}, cutAfter);
    QVERIFY(!saveToHistoryNow());
    QCOMPARE(device->hits(), 1);
    QCOMPARE(state->statusMessage(), kHistoryFailed);
    // Said at the bottom of the window as well, where a user scrolled down still sees it.
    QCOMPARE(state->transientNotice().text, kHistoryFailed);
    QCOMPARE(readRaw(documentFile(u"history"_s)), earlierHistory);
    QCOMPARE(readRaw(documentFile(u"current"_s)), earlierCurrent);
    QCOMPARE(storedHistoryTitles(), QStringList{u"First"_s});
    // Nothing the user did is lost: the draft and the replaced entry are still in memory.
    QCOMPARE(state->contract(), edited);
    QCOMPARE(state->savedContracts().size(), 1);
    QCOMPARE(state->savedContracts().first().data.agreementTitle, u"Second"_s);

    device->disarm();
    QVERIFY(saveToHistoryNow());
    QCOMPARE(state->statusMessage(), kHistorySaved);
    QCOMPARE(state->transientNotice().text, kHistorySaved);
    QCOMPARE(storedHistoryTitles(), QStringList{u"Second"_s});
    QCOMPARE(QString::fromUtf8(readRaw(documentFile(u"current"_s))), *state->currentSavedId());
    QCOMPARE(storedRecord(u"draft"_s), std::optional<ContractRecord>(deepCopy(edited)));
}

void TestStoreFaults::failedLinkAfterHistoryIsReported() {
    // The history lands but the link to its entry does not: the save as a whole has failed, and the
    // earlier link stays whole.
    StateAccess::contract(*state) = recordTitled(u"First"_s);
    QVERIFY(saveToHistoryNow());
    const QByteArray earlierCurrent = readRaw(documentFile(u"current"_s));
    // A draft not yet linked to an entry gets a new one.
    StateAccess::setSavedId(*state, std::nullopt);
    StateAccess::contract(*state).agreementTitle = u"Second"_s;
    device->arm(Fault::DiskFull, {u"current.json.tmp"_s}, 3);
    QVERIFY(!saveToHistoryNow());
    QCOMPARE(state->statusMessage(), kHistoryFailed);
    QCOMPARE(readRaw(documentFile(u"current"_s)), earlierCurrent);
    device->disarm();
    QVERIFY(saveToHistoryNow());
    QCOMPARE(QString::fromUtf8(readRaw(documentFile(u"current"_s))), *state->currentSavedId());
    QCOMPARE(storedHistoryTitles(), (QStringList{u"Second"_s, u"First"_s}));
}

void TestStoreFaults::autosaveFailureKeepsEditsForTheNextChange() {
    // The editor's own path: an edit, the autosave timer, a failure, another edit once the disk has room.
    device->arm(Fault::DiskFull, {u"draft.json.tmp"_s}, 100);
    StateAccess::contract(*state).agreementTitle = u"Typed while the disk was full"_s;
    scheduleSaveOnly();
    QTRY_COMPARE(state->statusMessage(), kDraftFailed);
    QVERIFY(!QFile::exists(documentFile(u"draft"_s)));
    device->disarm();
    StateAccess::contract(*state).partyBName = u"Then the client"_s;
    scheduleSaveOnly();
    QTRY_COMPARE(state->statusMessage(), kDraftSaved);
    const std::optional<ContractRecord> stored = storedRecord(u"draft"_s);
    QVERIFY(stored);
    QCOMPARE(stored->agreementTitle, u"Typed while the disk was full"_s);
    QCOMPARE(stored->partyBName, u"Then the client"_s);
}

void TestStoreFaults::kernelFileSizeLimitKeepsEarlierDraft() {
    // No seam here: the platform's own file operations, and the kernel refusing the write.
    AppState real(contractKind(), DocumentStore(u"covenly"_s), loadPdfFonts);
    StateAccess::contract(real) = recordTitled(u"Small"_s);
    QVERIFY(settle(real.saveDraft()));
    QCOMPARE(real.statusMessage(), kDraftSaved);
    const QByteArray earlier = readRaw(documentFile(u"draft"_s));
    QVERIFY(earlier.size() < 8192);

    StateAccess::contract(real).partyAAddress = QString(50000, u'x');
    const ContractRecord edited = real.contract();
    {
        FileSizeLimit limit(8192);
        QVERIFY(limit.ok);
        QVERIFY(settle(real.saveDraft()));
    }
    QCOMPARE(real.statusMessage(), kDraftFailed);
    QCOMPARE(readRaw(documentFile(u"draft"_s)), earlier);
    QCOMPARE(real.contract(), edited);
    QVERIFY(settle(real.saveDraft()));
    QCOMPARE(real.statusMessage(), kDraftSaved);
    QCOMPARE(storedRecord(u"draft"_s)->partyAAddress.size(), 50000);
}

void TestStoreFaults::readErrorAtStartUpKeepsTheDocument() {
    // A draft that cannot be read at start-up is skipped with a message, and the next save puts its
    // bytes aside instead of over them.
    StateAccess::contract(*state) = recordTitled(u"Yesterday's work"_s);
    saveDraftNow();
    const QByteArray yesterday = readRaw(documentFile(u"draft"_s));
    state.reset();

    device->arm(Fault::ReadFails, {u"draft.json"_s});
    state = std::make_unique<AppState>(contractKind(), DocumentStore(u"covenly"_s, device), loadPdfFonts);
    QVERIFY(settle(state->loadFromDevice()));
    QCOMPARE(state->statusMessage(), kSkipped);
    QCOMPARE(state->contract().agreementTitle, QString());
    device->disarm();

    StateAccess::contract(*state).agreementTitle = u"Today"_s;
    saveDraftNow();
    QCOMPARE(state->statusMessage(), kDraftSaved);
    QCOMPARE(storedRecord(u"draft"_s)->agreementTitle, u"Today"_s);
    const QStringList aside = QDir(storeFolder()).entryList({u"draft.unreadable-*.json"_s}, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readRaw(storeFolder() + u'/' + aside.first()), yesterday);
}

void TestStoreFaults::unmovableFolderAtDraftIsReportedOnce_data() {
    QTest::addColumn<bool>("frozenFolder");
    QTest::newRow("store folder refuses every change") << true;
    QTest::newRow("device refuses to move the folder") << false;
}

void TestStoreFaults::unmovableFolderAtDraftIsReportedOnce() {
    // A folder where the draft should be, which the store cannot move out of the way: every autosave
    // fails, the user sees the failure, the store reports the obstacle once, and the draft stays in
    // memory until the obstacle can be moved.
    QFETCH(bool, frozenFolder);
    const QString folderAtDraft = documentFile(u"draft"_s);
    QVERIFY(QDir().mkpath(folderAtDraft));
    QVERIFY(writeRaw(folderAtDraft + u"/notes.txt"_s, "kept inside"_ba));
    std::optional<FrozenFolder> frozen;
    if (frozenFolder) {
        frozen.emplace(storeFolder());
        if (!frozen->ok) {
            QSKIP("this process can change entries of any folder here");
        }
    } else {
        device->arm(Fault::RenameFails, {u"draft.json"_s});
    }

    StorageWarnings reports("out of the way");
    StateAccess::contract(*state) = recordTitled(u"Typed while blocked"_s);
    const ContractRecord typed = state->contract();
    for (int attempt = 0; attempt < 3; ++attempt) {
        scheduleSaveOnly();
        QTRY_COMPARE(state->statusMessage(), kDraftFailed);
    }
    QCOMPARE(StorageWarnings::count.load(), 1);
    QCOMPARE(state->contract(), typed);

    frozen.reset();
    device->disarm();
    scheduleSaveOnly();
    QTRY_COMPARE(state->statusMessage(), kDraftSaved);
    QCOMPARE(storedRecord(u"draft"_s)->agreementTitle, u"Typed while blocked"_s);
    const QStringList aside = QDir(storeFolder()).entryList({u"draft.unreadable-*.json"_s}, QDir::Dirs);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readRaw(storeFolder() + u'/' + aside.first() + u"/notes.txt"_s), "kept inside"_ba);
}

void TestStoreFaults::saveFailsWhenItsDraftWriteFails_data() {
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Save") << false << kHistoryFailed;
    QTest::newRow("quiet, as from an export") << true << kDraftFailed;
}

void TestStoreFaults::saveFailsWhenItsDraftWriteFails() {
    QFETCH(bool, quiet);
    QFETCH(QString, shown);
    StateAccess::contract(*state) = recordTitled(u"Saved to the history"_s);
    device->arm(Fault::DiskFull, {u"draft.json.tmp"_s}, 10);
    QFuture<bool> saved = state->saveToHistory(quiet);
    QVERIFY(settle(saved));
    QCOMPARE(device->hits(), 1);
    QCOMPARE(saved.result(), false);
    QCOMPARE(state->statusMessage(), shown);
    QCOMPARE(storedHistoryTitles(), QStringList{u"Saved to the history"_s});
    QVERIFY(!QFile::exists(documentFile(u"draft"_s)));
}

void TestStoreFaults::dataFolderThatCannotBeCreatedIsRetried() {
    // A file where the store folder must be.
    QVERIFY(writeRaw(storeFolder(), "in the way"_ba));
    const auto removeBlocker = qScopeGuard([] { QFile::remove(storeFolder()); });
    QVERIFY(settle(state->loadFromDevice()));
    QCOMPARE(state->statusMessage(), kFolderUnavailable);

    StateAccess::contract(*state).agreementTitle = u"Typed without a folder"_s;
    scheduleSaveOnly();
    QTRY_COMPARE(state->statusMessage(), kDraftFailed);
    QVERIFY(QFile::remove(storeFolder()));
    scheduleSaveOnly();
    QTRY_COMPARE(state->statusMessage(), kDraftSaved);
    QCOMPARE(storedRecord(u"draft"_s)->agreementTitle, u"Typed without a folder"_s);
}

void TestStoreFaults::failedExportWriteLeavesChosenFileUntouched() {
    FakeFileDialogs dialogs;
    FileDialogs::setInstance(&dialogs);
    const auto restore = qScopeGuard([] { FileDialogs::setInstance(nullptr); });

    const QString folder = QDir(qEnvironmentVariable("COVENLY_TEST_SCRATCH")).filePath(u"exports"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString chosen = folder + u"/CTR-0001.pdf"_s;
    const QByteArray earlier = "%PDF-1.4 the contract exported last week";
    QVERIFY(writeRaw(chosen, earlier));
    dialogs.chosenPath = chosen;

    QFuture<std::optional<PlatformFile>> saved;
    {
        FileSizeLimit limit(4096);
        QVERIFY(limit.ok);
        saved = FileDialogs::instance().saveFile(QByteArray(60000, 'p'), u"CTR-0001.pdf"_s);
        QVERIFY(settle(saved));
    }
    QVERIFY(failureOf(saved).contains(chosen));
    QCOMPARE(readRaw(chosen), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"CTR-0001.pdf"_s});

    // With room again the same export replaces the file.
    saved = FileDialogs::instance().saveFile(QByteArray(60000, 'p'), u"CTR-0001.pdf"_s);
    QVERIFY(settle(saved));
    QCOMPARE(failureOf(saved), QString());
    QCOMPARE(readRaw(chosen), QByteArray(60000, 'p'));
}

void TestStoreFaults::exportIntoMissingFolderCreatesNothing() {
    FakeFileDialogs dialogs;
    FileDialogs::setInstance(&dialogs);
    const auto restore = qScopeGuard([] { FileDialogs::setInstance(nullptr); });
    const QString scratch = qEnvironmentVariable("COVENLY_TEST_SCRATCH");
    const QString chosen = scratch + u"/gone/CTR-0001.pdf"_s;
    dialogs.chosenPath = chosen;
    QFuture<std::optional<PlatformFile>> saved =
        FileDialogs::instance().saveFile(QByteArray("%PDF-1.7"), u"CTR-0001.pdf"_s);
    QVERIFY(settle(saved));
    QVERIFY(!failureOf(saved).isEmpty());
    QVERIFY(!QFileInfo::exists(scratch + u"/gone"_s));
}

QTEST_MAIN(TestStoreFaults)
#include "tst_store_faults.moc"
