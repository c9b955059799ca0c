/*
 * Runs AppState's two exports from the call to the file on disk: the checks, the history entry,
 * the PDF build, the save dialog, the write and the message to the user. A FakeFileDialogs stands
 * in for the dialog and answers with chosenPath, or waits for the test when holdAnswer is set. The
 * helper classes sit at the ends of that path, so a test can see the bytes, messages and paths
 * that pass, or make the device fail. init() makes a new state, fake and window for each test, and
 * cleanup() uninstalls the fake before the window and the state go.
 */
#include "ExportedFileCases.h"
#include "FakeFileDialogs.h"
#include "support/TestSupport.h"

#include "model/SampleContract.h"
#include "model/Validation.h"
#include "pdf/FileNames.h"
#include "platform/Desktop.h"
#include "preview/WidgetExportScreen.h"
#include "state/AppState.h"
#include "state/ExportScreen.h"
#include "state/StateAccess.h"
#include "storage/FileOps.h"
#include "text/UiText.h"
#include "widgets/Snackbar.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureInterface>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace covenly {
namespace {

// What an export says when the file the user chose could not be written.
const QString kNotSaved = u"Could not save on this device."_s;

// The real screen of a shown window, also keeping the bytes it was asked to save and the message.
class RecordingScreen final : public ExportScreen {
public:
    explicit RecordingScreen(QWidget& host)
        : inner_(host, WidgetExportScreen::ShownWhile::Visible) {}

    // Empty until a save is asked for, so a non-empty value proves that the PDF was built.
    QByteArray bytes;
    // Both show functions overwrite it; savedPath is what tells a confirmation from a plain
    // message.
    QString message;
    std::optional<QString> savedPath; // of a confirmation that offers the file
    std::chrono::milliseconds duration{};

    bool isShown() const override { return inner_.isShown(); }
    QFuture<std::optional<QString>> saveFile(const QByteArray& data, const QString& name,
                                             const SaveDialogText& dialog) override {
        // Kept before the call is passed on, so the bytes are here even when the write then fails.
        // failedWriteIsSaid() relies on that.
        bytes = data;
        return inner_.saveFile(data, name, dialog);
    }
    void showTransientMessage(const QString& text, std::chrono::milliseconds shownFor) override {
        message = text;
        duration = shownFor;
        inner_.showTransientMessage(text, shownFor);
    }
    void showSavedFile(const QString& text, const QString& path,
                       std::chrono::milliseconds shownFor) override {
        message = text;
        savedPath = path;
        duration = shownFor;
        inner_.showSavedFile(text, path, shownFor);
    }

private:
    WidgetExportScreen inner_;
};

// The desktop the saved file is handed to; the session's own would start programs on this machine.
class RecordingDesktop final : public Desktop {
public:
    QStringList opened;
    QStringList shown;
    void openFile(const QString& path) override { opened.append(path); }
    void showInFolder(const QString& path) override { shown.append(path); }
};

// The real device under an exported file, but full once half the bytes are written, or refusing the
// rename that puts the file in place.
class FailingExportDevice final : public FileOps {
public:
    enum Fault { DiskFull, RenameRefused };
    explicit FailingExportDevice(Fault fault)
        : fault_(fault) {}

    Result<void> writeAll(int fd, QByteArrayView bytes) override {
        // With the rename fault the write succeeds in full, so the failure comes only when the
        // finished file is to be put in place.
        if (fault_ != DiskFull) {
            return FileOps::writeAll(fd, bytes);
        }
        // Leaves a truncated file behind for the export to clear away: of 1001 bytes, 500 are
        // written before the error. A genuine failure in this first half is returned as it is.
        if (Result<void> half = FileOps::writeAll(fd, bytes.first(bytes.size() / 2)); !half) {
            return half;
        }
        // Worded by strerror(), as is the log line that failedDeviceLeavesTheFolderAsItWas()
        // expects, so the two agree in any locale.
        return Error(QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
    Result<void> renameFile(const QByteArray& from, const QByteArray& to) override {
        if (fault_ == RenameRefused) {
            // Nothing has been moved at this point: the new bytes still lie under `from`, and `to`
            // holds whatever it held before.
            return Error(QString::fromLocal8Bit(std::strerror(EIO)));
        }
        return FileOps::renameFile(from, to);
    }

private:
    Fault fault_;
};

// Needs the pdftotext program; the "-" sends its text to standard output. If it cannot be started
// the result is empty, and the check on the text fails.
QString pdfText(const QString& path) {
    QProcess process;
    process.start(u"pdftotext"_s, {path, u"-"_s});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A file that cannot be opened reads as empty, so a comparison with real bytes fails instead of
// the helper reporting an error.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool finished(const QFuture<void>& future) {
    // The limit is 30 seconds because an export loads fonts and builds a whole PDF before it ends.
    return testing::settle(future, 30000);
}

// Asks the store itself, not the list in memory, and gives nullopt if no history was ever written.
// The wait blocks this thread without running its event loop.
std::optional<QString> storedHistory(AppState& state) {
    auto read = StateAccess::store(state).readDocument(u"history"_s);
    read.waitForFinished();
    return read.result();
}

} // namespace

class TestExportFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> host;
    FakeFileDialogs fake;
    std::unique_ptr<InstalledFileDialogs> installed;
    // Shared by all tests of the class, so files of earlier ones stay in it. Tests that inspect a
    // folder's contents make a folder of their own.
    QTemporaryDir dir;
    int storeNumber = 0;

    // The font loader can be exchanged, which is how failedBuildEndsQuietly() makes a build fail.
    // The growing number gives each state its own store, so storedHistory() does not find entries
    // of another test.
    std::unique_ptr<AppState> newState(AppState::FontLoader fonts = loadPdfFonts) {
        auto made = std::make_unique<AppState>(
            contractKind(), DocumentStore(u"export-test-"_s + QString::number(++storeNumber)),
            std::move(fonts));
        StateAccess::contract(*made) = sampleContract();
        return made;
    }

private Q_SLOTS:
    void init() {
        // Assigned over rather than made anew, which drops the recorded calls, chosen path and
        // held answer of the test before.
        fake = FakeFileDialogs();
        installed = std::make_unique<InstalledFileDialogs>(fake);
        state = newState();
        host = std::make_unique<QWidget>();
        host->resize(600, 400);
        host->show();
        setTextLookup({});
    }
    void cleanup() {
        installed.reset();
        host.reset();
        state.reset();
        // cleanup() runs even when a failed check has left the test early, so a lookup set there
        // does not reach the next test.
        setTextLookup({});
    }

    void refusedByValidation() {
        StateAccess::contract(*state).partyBName = u"  "_s;
        // The expected message comes from the validation itself, so the test does not depend on
        // its wording. Two spaces count as a missing name.
        const std::optional<QString> problem = validateContract(state->contract());
        QVERIFY(problem);
        WidgetExportScreen screen(*host, WidgetExportScreen::ShownWhile::Visible);
        QVERIFY(finished(state->exportContractPdf(screen)));
        QCOMPARE(state->problemMessage(), problem);
        QVERIFY(!state->exporting());
        QVERIFY(state->savedContracts().isEmpty());
        // A refused contract must leave no trace in the store either, not just in the list in
        // memory.
        QCOMPARE(storedHistory(*state), std::nullopt);
        QVERIFY(fake.calls.isEmpty());
    }

    void reviewLogNeedsFeedbackOnly() {
        // An agreement that would fail its checks: the review log does not run them.
        StateAccess::contract(*state).contractNumber.clear();
        StateAccess::contract(*state).feedback.clear();
        WidgetExportScreen screen(*host, WidgetExportScreen::ShownWhile::Visible);
        QVERIFY(finished(state->exportReviewLog(screen)));
        QCOMPARE(state->problemMessage(),
                 std::optional(u"Add feedback items before exporting the review log."_s));
        QVERIFY(state->savedContracts().isEmpty());
        QVERIFY(fake.calls.isEmpty());

        StateAccess::contract(*state).feedback.append(
            FeedbackItem{u"2026-01-05"_s, u"Fees"_s, u"Lower the deposit"_s, u"Open"_s, QString()});
        QVERIFY(finished(state->exportReviewLog(screen)));
        // The message of the refused attempt is gone, so a later export that succeeds clears it.
        QCOMPARE(state->problemMessage(), std::nullopt);
        QCOMPARE(fake.calls.size(), 1);
        // The contract number was emptied above, so the expected name is taken from the function
        // that makes it rather than written out.
        QCOMPARE(fake.calls[0].options.fileName, std::optional(reviewLogFileName(state->contract())));
    }

    void cancelKeepsTheHistoryEntryAndSaysNothing() {
        bool exportingAtDialog = true;
        fake.holdAnswer = true;
        WidgetExportScreen screen(*host, WidgetExportScreen::ShownWhile::Visible);
        const QFuture<void> done = state->exportContractPdf(screen);
        // Already true when the call returns, before the event loop has run.
        QVERIFY(state->exporting());
        QVERIFY(QTest::qWaitFor([&] { return !fake.calls.isEmpty(); }, 30000));
        // Taken while the dialog is open, since after the answer it would be false anyway. It is
        // checked only once the export has ended, so that a failed check does not leave the test
        // with the dialog pending.
        exportingAtDialog = state->exporting();
        fake.answer(std::nullopt);
        QVERIFY(finished(done));
        QVERIFY(!exportingAtDialog);
        QCOMPARE(fake.calls[0].options.fileName, std::optional(u"CTR-2026-018.pdf"_s));
        QCOMPARE(state->savedContracts().size(), 1);
        QCOMPARE(state->savedContracts()[0].data.contractNumber, u"CTR-2026-018"_s);
        QVERIFY(storedHistory(*state).has_value());
        // A cancel is the user's own choice, so no message appears in the window.
        QCOMPARE(Snackbar::current(host.get()), nullptr);
        // The quiet save leaves only what the draft save itself reports.
        QVERIFY(state->statusMessage() != u"Contract saved on this device."_s);
    }

    void savedFileHoldsTheExactBytes_data() {
        QTest::addColumn<bool>("reviewLog");
        QTest::newRow("contract") << false;
        QTest::newRow("review log") << true;
    }
    void savedFileHoldsTheExactBytes() {
        QFETCH(bool, reviewLog);
        setTextLookup([](const QString& english, const TextParams& params) {
            // The lookup receives the English text with its placeholders and has to fill them
            // itself. The prefix shows that a text passed through here, as in "[de] PDF saved as
            // contract.pdf.".
            return u"[de] "_s + fillPlaceholders(english, params);
        });
        const QString path = dir.filePath(reviewLog ? u"log.pdf"_s : u"contract.pdf"_s);
        fake.chosenPath = path;
        RecordingScreen screen(*host);
        QVERIFY(finished(reviewLog ? state->exportReviewLog(screen) : state->exportContractPdf(screen)));
        QVERIFY(screen.bytes.startsWith("%PDF-"));
        // Compares what the export handed to the screen with what reached the disk, so nothing may
        // be added, lost or converted on the way.
        QCOMPARE(readFile(path), screen.bytes);
        // The dialog says what is exported and lists PDF files, in the interface's language.
        QCOMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.calls[0].title,
                 reviewLog ? u"[de] Export review log PDF"_s : u"[de] Export agreement PDF"_s);
        // The label is translated; the pattern and the extension are not, as they have to match
        // file names.
        QCOMPARE(fake.calls[0].filters, (QList<FileFilter>{{u"[de] PDF files (*.pdf)"_s, u"*.pdf"_s}}));
        QCOMPARE(fake.calls[0].defaultExtension, std::optional(u"pdf"_s));
        // The confirmation names the file and leads to it.
        QCOMPARE(screen.message,
                 reviewLog ? u"[de] Review log saved as log.pdf."_s : u"[de] PDF saved as contract.pdf."_s);
        QCOMPARE(screen.savedPath, std::optional(path));
        QCOMPARE(screen.duration, 10000ms);
        QVERIFY(Snackbar::current(host.get()));
        QCOMPARE(Snackbar::current(host.get())->text(), screen.message);
        const QString text = pdfText(path);
        // Reading the text back shows that the file is a PDF another program can open, and that it
        // is the right one of the two documents. A failure prints the first 300 characters found.
        QVERIFY2(text.contains(reviewLog ? u"Fees & Payment"_s : u"Website Design"_s),
                 qPrintable(text.left(300)));
        QVERIFY(!state->exporting());
        QCOMPARE(state->problemMessage(), std::nullopt);
    }

    // Each of the confirmation's two actions hands the written file to the desktop, and the message goes.
    void confirmationLeadsToTheFile_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("open") << 0 << u"Open"_s;
        QTest::newRow("show in folder") << 1 << u"Show in folder"_s;
    }
    void confirmationLeadsToTheFile() {
        // Index into actionButtons(): 0 is "Open", 1 is "Show in folder". The same number selects
        // which of the desktop's two lists must hold the path, while the other stays empty.
        QFETCH(int, button);
        QFETCH(QString, text);
        RecordingDesktop desktop;
        Desktop::setInstance(&desktop);
        const QString path = dir.filePath(u"CTR-2026-018.pdf"_s);
        fake.chosenPath = path;
        WidgetExportScreen screen(*host, WidgetExportScreen::ShownWhile::Visible);
        QVERIFY(finished(state->exportContractPdf(screen)));
        // The click may delete the message, in which case this pointer turns null. The last check
        // accepts either that or a message that is merely hidden.
        QPointer<Snackbar> bar = Snackbar::current(host.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), u"PDF saved as CTR-2026-018.pdf."_s);
        QCOMPARE(bar->actionButtons().size(), 2);
        QCOMPARE(bar->actionButtons()[button]->text(), text);
        QTest::mouseClick(bar->actionButtons()[button], Qt::LeftButton);
        // Reset before the comparisons that follow, so that one of them failing does not leave the
        // pointer on a local about to be destroyed.
        Desktop::setInstance(nullptr);
        QCOMPARE(desktop.opened, button == 0 ? QStringList{path} : QStringList{});
        QCOMPARE(desktop.shown, button == 1 ? QStringList{path} : QStringList{});
        QVERIFY(!bar || bar->isHidden());
    }

    void screenGoneBeforeTheDialog() {
        auto* screenHost = new QWidget;
        screenHost->show();
        // On the heap, so that it can be deleted while the export is still building.
        auto* screen = new WidgetExportScreen(*screenHost, WidgetExportScreen::ShownWhile::Visible);
        const QFuture<void> done = state->exportContractPdf(*screen);
        // The screen goes before the host it was given a reference to. The export must then notice
        // that its screen is gone and end without opening a dialog.
        delete screen;
        delete screenHost;
        QVERIFY(finished(done));
        QVERIFY(fake.calls.isEmpty());
        QVERIFY(!state->exporting());
        // The entry is made at the start of the export, so it stays although no file was ever
        // asked for.
        QCOMPARE(state->savedContracts().size(), 1);

        // Hidden counts as gone for a pane.
        WidgetExportScreen hidden(*host, WidgetExportScreen::ShownWhile::Visible);
        // Here the screen object lives on and only its host is hidden, so the export has to look
        // at isShown() as well as at the object's existence.
        const QFuture<void> second = state->exportContractPdf(hidden);
        host->hide();
        QVERIFY(finished(second));
        QVERIFY(fake.calls.isEmpty());
    }

    void failedBuildEndsQuietly() {
        state = newState([] {
            // A future that has failed before anyone waits for it: reportException() stores the
            // error and reportFinished() completes the future, so the export meets the failure as
            // soon as it needs the fonts.
            QFutureInterface<PdfFontSet> failed(QFutureInterfaceBase::Started);
            failed.reportException(std::make_exception_ptr(std::runtime_error("no fonts")));
            failed.reportFinished();
            return failed.future();
        });
        WidgetExportScreen screen(*host, WidgetExportScreen::ShownWhile::Visible);
        QVERIFY(finished(state->exportContractPdf(screen)));
        QVERIFY(!state->exporting());
        QVERIFY(fake.calls.isEmpty());
        QCOMPARE(state->problemMessage(), std::nullopt);
        QCOMPARE(Snackbar::current(host.get()), nullptr);
        // The history entry was made before the build.
        QCOMPARE(state->savedContracts().size(), 1);
    }

    // A file the user chose and did not get is said at the bottom of the window, never confirmed.
    void failedWriteIsSaid() {
        // The folder is never created, so the write fails without any faulty device.
        fake.chosenPath = dir.filePath(u"no-such-folder/contract.pdf"_s);
        RecordingScreen screen(*host);
        QVERIFY(finished(state->exportContractPdf(screen)));
        // The build succeeded and the bytes reached the screen; the write alone failed.
        QVERIFY(!screen.bytes.isEmpty());
        QCOMPARE(screen.message, kNotSaved);
        QVERIFY(Snackbar::current(host.get()));
        QCOMPARE(Snackbar::current(host.get())->text(), kNotSaved);
        QVERIFY(!state->exporting());
    }

    // A device that fails under the export leaves the folder as it was, and the export ends as any failed
    // write does: the user told that nothing was saved, the system's reason in the log.
    void failedDeviceLeavesTheFolderAsItWas_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("replacing");
        QTest::addColumn<int>("reason");
        // Both faults are tried with and without an older file in place. The reason is the errno
        // whose text must appear in the log.
        QTest::newRow("disk full, new file") << int(FailingExportDevice::DiskFull) << false << ENOSPC;
        QTest::newRow("disk full, replacing") << int(FailingExportDevice::DiskFull) << true << ENOSPC;
        QTest::newRow("rename refused, new file") << int(FailingExportDevice::RenameRefused) << false << EIO;
        QTest::newRow("rename refused, replacing") << int(FailingExportDevice::RenameRefused) << true << EIO;
    }
    void failedDeviceLeavesTheFolderAsItWas() {
        QFETCH(int, fault);
        QFETCH(bool, replacing);
        QFETCH(int, reason);
        // Assigned into the object that init() installed, so the dialogs in use write through the
        // failing device from here on.
        fake = FakeFileDialogs(std::make_shared<FailingExportDevice>(FailingExportDevice::Fault(fault)));
        QTemporaryDir folder;
        const QString path = folder.filePath(u"CTR-2026-018.pdf"_s);
        const QByteArray before = "the contract exported last week";
        if (replacing) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
        }
        fake.chosenPath = path;
        RecordingScreen screen(*host);
        // Has to be set up before the export runs. It also works as a check: QtTest fails the test
        // if the expected warning never comes. Path and reason are escaped because they may hold
        // characters with a meaning in a pattern, such as the dot in ".pdf".
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(u"^writing the exported file failed: \"Could not write "_s +
                               QRegularExpression::escape(path) + u": "_s +
                               QRegularExpression::escape(QString::fromLocal8Bit(std::strerror(reason))) +
                               u"\"$"_s));
        QVERIFY(finished(state->exportContractPdf(screen)));
        QVERIFY(screen.bytes.startsWith("%PDF-"));
        // Hidden and system entries are listed too, so a temporary file left under a dotted name
        // would be found.
        const QStringList left =
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // A new export leaves an empty folder, a replacing one just the old file, whose contents
        // are compared next.
        QCOMPARE(left, replacing ? QStringList{u"CTR-2026-018.pdf"_s} : QStringList());
        if (replacing) {
            QCOMPARE(readFile(path), before);
        }
        QCOMPARE(screen.message, kNotSaved);
        QVERIFY(Snackbar::current(host.get()));
        QCOMPARE(Snackbar::current(host.get())->text(), kNotSaved);
        QVERIFY(!state->exporting());
        QCOMPARE(state->savedContracts().size(), 1);
    }

    // Modes, links and targets that are not files, as the user's own tools would treat them.
    void exportedFileModes_data() { test::addExportedFileRows(); }
    void exportedFileModes() {
        QFETCH(int, umask);
        QFETCH(test::ExportTarget, target);
        QFETCH(bool, written);
        QFETCH(int, mode);
        QTemporaryDir folder;
        fake.chosenPath = test::prepareExportTarget(folder.path(), target);
        RecordingScreen screen(*host);
        // The umask belongs to the whole process, so it is changed only around the export and put
        // back before a check can leave the function. The fetched variable has the function's
        // name, hence the leading colons.
        const mode_t before = ::umask(mode_t(umask));
        const bool done = finished(state->exportContractPdf(screen));
        ::umask(before);
        QVERIFY(done);
        // A refused target ends the export the way any failed write does: it is said, not confirmed.
        QCOMPARE(screen.message,
                 written ? u"PDF saved as %1."_s.arg(QFileInfo(*fake.chosenPath).fileName()) : kNotSaved);
        test::verifyExportedFile(folder.path(), target, written, mode);
    }
};

} // namespace covenly

QTEST_MAIN(covenly::TestExportFlow)
#include "tst_export_flow.moc"
