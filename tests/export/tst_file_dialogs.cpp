/*
 * Tests choosing a file to open or save, in two layers. The first slots use FakeFileDialogs, which
 * answers with chosenPath and records each request in calls, so titles, filters and options can be
 * compared while reads and writes still hit real files in temporary folders. The slots that start
 * with "real" use QtFileDialogs instead: they make the request, wait for the dialog to show, drive
 * it, and only then wait for the future. That order matters, because the future finishes only once
 * the dialog has been answered.
 */
#include "DialogTestSupport.h"
#include "FakeFileDialogs.h"
#include "support/TestSupport.h"

#include "platform/FileDialogsQt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Callers wrap this in QVERIFY, so a slot stops here instead of going on to result(), which blocks
// on a future that has not finished.
template <typename T> bool waitFor(const QFuture<T>& future) {
    return testing::settle(future, 10000);
}

// The file is closed when the function returns, so the bytes are on disk before the caller reads
// or replaces them. WriteOnly also truncates whatever was there.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Presses the dialog's Save or Open button, as the user would.
void pressAccept(QFileDialog* dialog) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    for (QAbstractButton* button : buttons->buttons()) {
        // The role is matched rather than the label, so the same helper presses Save and Open.
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
            // When the click brings up the overwrite question, it does not return until that is
            // answered. Returning straight after it keeps the loop away from the buttons of a
            // dialog that may have closed.
            button->click();
            return;
        }
    }
    QFAIL("no accept button");
}

// Keeps the process from writing files larger than limit while it lives, so a write fails for real.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write past
        // the limit returns an error that the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        // Only the soft limit is lowered. The hard limit stays, because an unprivileged process
        // could not raise it again in the destructor.
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first, to fill the rows of
// the slot it is named after. The class has no members, and each test builds its own dialogs
// object, so no recorded calls carry over.
class TestFileDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The name uses commas between patterns and the pattern uses semicolons. The media row is the
    // image and video lists merged in alphabetical order, 6 + 8 = 14 patterns, and its name lists
    // none of them.
    void filterList_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("any") << int(FileType::Any) << QStringList() << u"All Files (*.*)"_s << u"*.*"_s;
        QTest::newRow("media")
            << int(FileType::Media) << QStringList() << u"Images and videos"_s
            << u"*.avi;*.bmp;*.flv;*.gif;*.jpeg;*.jpg;*.mkv;*.mov;*.mp4;*.mpeg;*.png;*.webm;*.webp;*.wmv"_s;
        QTest::newRow("image") << int(FileType::Image) << QStringList()
                               << u"Images (*.bmp,*.gif,*.jpeg,*.jpg,*.png,*.webp)"_s
                               << u"*.bmp;*.gif;*.jpeg;*.jpg;*.png;*.webp"_s;
        QTest::newRow("video") << int(FileType::Video) << QStringList()
                               << u"Videos (*.avi,*.flv,*.mkv,*.mov,*.mp4,*.mpeg,*.webm,*.wmv)"_s
                               << u"*.avi;*.flv;*.mkv;*.mov;*.mp4;*.mpeg;*.webm;*.wmv"_s;
        QTest::newRow("audio") << int(FileType::Audio) << QStringList()
                               << u"Audio (*.aac,*.midi,*.mp3,*.ogg,*.wav,*.m4a)"_s
                               << u"*.aac;*.midi;*.mp3;*.ogg;*.wav;*.m4a"_s;
        // Custom extensions keep the caller's order: png, jpg, jpeg, webp gives
        // "*.png;*.jpg;*.jpeg;*.webp", not a sorted list.
        QTest::newRow("custom logo") << int(FileType::Custom)
                                     << QStringList{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s}
                                     << u"Files (*.png,*.jpg,*.jpeg,*.webp)"_s
                                     << u"*.png;*.jpg;*.jpeg;*.webp"_s;
    }
    void filterList() {
        QFETCH(int, type);
        QFETCH(QStringList, extensions);
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        FakeFileDialogs fake;
        // No chosen path plays a user who cancels: the future still finishes, with an empty
        // optional, and the request is still recorded.
        fake.chosenPath = std::nullopt;
        // An empty list in a row becomes nullopt, so only the custom row passes extensions.
        const auto picked =
            fake.pickFile(extensions.isEmpty() ? std::nullopt : std::optional(extensions), FileType(type));
        QVERIFY(waitFor(picked));
        QCOMPARE(picked.result(), std::nullopt);
        QCOMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.calls[0].title, u"Select File"_s);
        QCOMPARE(fake.calls[0].filters, (QList<FileFilter>{{name, pattern}}));
    }

    void refusedBeforeAnyDialog() {
        FakeFileDialogs fake;
        const QString customError =
            u"If type is set to FileType.custom, allowedExtensions cannot be null or empty."_s;
        // A missing list and an empty list must fail with the same message.
        QCOMPARE(failure(fake.pickFile(std::nullopt, FileType::Custom)), customError);
        QCOMPARE(failure(fake.pickFile(QStringList(), FileType::Custom)), customError);
        // One reserved character is tried per pass, so each of the nine must be refused by itself,
        // as in "CTR<1.pdf".
        for (QChar reserved : u"<>:/\\|?*\""_s) {
            const QString message = failure(fake.saveFile("x", u"CTR"_s + reserved + u"1.pdf"_s));
            QVERIFY2(
                message.startsWith(u"Reserved characters may not be used in file names. See: https://"_s),
                qPrintable(message));
        }
        // None of the eleven refused requests, two picks and nine saves, may have reached a
        // dialog.
        QCOMPARE(fake.calls.size(), 0);
    }

    // The default extension is what follows the last dot of the suggested name: "CTR-0001.pdf"
    // gives "pdf". "contract" has no dot and "contract." has nothing after it, so both give none.
    void saveDialogOptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<QString>>("extension");
        QTest::newRow("pdf") << u"CTR-0001.pdf"_s << std::optional<QString>(u"pdf"_s);
        QTest::newRow("review log") << u"CTR-0001-review-log.pdf"_s << std::optional<QString>(u"pdf"_s);
        QTest::newRow("one letter") << u"notes.p"_s << std::optional<QString>(u"p"_s);
        QTest::newRow("no extension") << u"contract"_s << std::optional<QString>();
        QTest::newRow("bare dot") << u"contract."_s << std::optional<QString>();
    }
    void saveDialogOptions() {
        QFETCH(QString, name);
        QFETCH(std::optional<QString>, extension);
        FakeFileDialogs fake;
        const auto saved = fake.saveFile("bytes", name);
        QVERIFY(waitFor(saved));
        QCOMPARE(saved.result(), std::nullopt);
        QCOMPARE(fake.calls.size(), 1);
        const FakeFileDialogs::Call& call = fake.calls[0];
        QVERIFY(call.save);
        QCOMPARE(call.title, u"Save File"_s);
        QCOMPARE(call.options.fileName, std::optional(name));
        QVERIFY(call.options.confirmOverwrite);
        // With no title or filters passed, saveFile falls back to "Save File" and the all-files
        // filter, even when the name ends in .pdf.
        QCOMPARE(call.filters, (QList<FileFilter>{{u"All Files (*.*)"_s, u"*.*"_s}}));
        QCOMPARE(call.defaultExtension, extension);
    }

    void saveWritesAndReplaces() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"CTR-0001.pdf"_s);
        // The old text is 46 bytes and the new 19, so a write that failed to shorten the file
        // would leave 27 old bytes at the end.
        writeFile(path, "old contents that are longer than the new ones");
        FakeFileDialogs fake;
        fake.chosenPath = path;
        const QByteArray bytes = "%PDF-1.7\nnew\n%%EOF\n";
        const auto saved = fake.saveFile(bytes, u"CTR-0001.pdf"_s);
        QVERIFY(waitFor(saved));
        QVERIFY(saved.result().has_value());
        QCOMPARE(saved.result()->path(), path);
        QCOMPARE(saved.result()->name(), u"CTR-0001.pdf"_s);
        QCOMPARE(saved.result()->uri(), QUrl::fromLocalFile(path));
        QCOMPARE(readFile(path), bytes);
        // Hidden files are listed too, so a temporary file left beside the saved one would show
        // up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"CTR-0001.pdf"_s});
    }

    void failedWriteLeavesTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kept.pdf"_s);
        const QByteArray old = "the file that was there";
        writeFile(path, old);
        FakeFileDialogs fake;
        fake.chosenPath = path;
        QString message;
        {
            // The 1 MiB save cannot fit under 64 KiB, so it fails partway rather than at opening.
            // The block ends before the checks, which then run with the old limit back.
            FileSizeLimit limit(64 * 1024);
            message = failure(fake.saveFile(QByteArray(1024 * 1024, 'x'), u"kept.pdf"_s));
        }
        QVERIFY(!message.isEmpty());
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"kept.pdf"_s});

        // Here the parent folder does not exist, which covers a save that has nowhere to write at
        // all.
        fake.chosenPath = dir.filePath(u"missing-folder/new.pdf"_s);
        QVERIFY(!failure(fake.saveFile("x", u"new.pdf"_s)).isEmpty());
    }

    void pickedFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"logo.png"_s);
        writeFile(path, "12345");
        FakeFileDialogs fake;
        fake.chosenPath = path;
        const auto picked = fake.pickFile(QStringList{u"png"_s}, FileType::Custom);
        QVERIFY(waitFor(picked));
        QVERIFY(picked.result().has_value());
        const PlatformFile file = *picked.result();
        QCOMPARE(file.name(), u"logo.png"_s);
        QCOMPARE(file.size().result(), 5);
        QCOMPARE(file.readAll().result(), QByteArray("12345"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PlatformFile{QString()});
        // A PlatformFile does not hold the contents: once the file is gone, a new readAll fails
        // although an earlier one succeeded.
        QFile::remove(path);
        QVERIFY(!failure(file.readAll()).isEmpty());
    }

    // The platform's dialogs themselves, driven as a user would.
    void realOpenDialog() {
        QtFileDialogs dialogs;
        const auto picked =
            dialogs.pickFile(QStringList{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s}, FileType::Custom);
        QFileDialog* dialog = nullptr;
        // The condition also assigns the pointer, so dialog is set once the wait succeeds. The
        // wait runs the event loop, which lets the dialog appear.
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }));
        QCOMPARE(dialog->windowTitle(), u"Select File"_s);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        // Qt wants patterns in trailing parentheses separated by spaces, so the semicolons of
        // "*.png;*.jpg" must have been converted.
        QCOMPARE(dialog->nameFilters(),
                 QStringList{u"Files (*.png,*.jpg,*.jpeg,*.webp) (*.png *.jpg *.jpeg *.webp)"_s});
        // No nested event loop and no owner: the caller is already back and the window stays usable.
        QVERIFY(!picked.isFinished());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->parentWidget(), nullptr);
        dialog->reject();
        QVERIFY(waitFor(picked));
        QCOMPARE(picked.result(), std::nullopt);
    }

    void realSaveDialogConfirmsReplacing() {
        QTemporaryDir dir;
        const QString existing = dir.filePath(u"CTR-0001.pdf"_s);
        writeFile(existing, "old");
        QtFileDialogs dialogs;
        const auto saved = dialogs.saveFile("new bytes", u"CTR-0001.pdf"_s);
        QFileDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }));
        QCOMPARE(dialog->windowTitle(), u"Save File"_s);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->defaultSuffix(), u"pdf"_s);
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
        dialog->setDirectory(dir.path());
        dialog->selectFile(existing);
        bool asked = false;
        // The question runs a modal loop of its own inside the accept; it is answered as soon as it shows.
        QTimer answerer;
        answerer.setInterval(10);
        connect(&answerer, &QTimer::timeout, this, [&] {
            // Each tick does nothing until the active modal widget is a message box. The timer is
            // stopped before the click so that no later tick answers again.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                answerer.stop();
                box->button(QMessageBox::Yes)->click();
            }
        });
        // This must come before pressAccept, which is stuck inside the question's loop until the
        // timer answers it.
        answerer.start();
        pressAccept(dialog);
        QVERIFY(waitFor(saved));
        // Without this check the test would also pass if the file were replaced with no question
        // asked.
        QVERIFY(asked);
        QCOMPARE(saved.result()->path(), existing);
        QCOMPARE(readFile(existing), QByteArray("new bytes"));
    }

    // An export's dialog says what is exported and lists the one kind of file it writes, as the user reads
    // them in the dialog's filter box.
    void realSaveDialogTitledByTheCaller() {
        QtFileDialogs dialogs;
        const auto saved = dialogs.saveFile(
            "x", u"CTR-0001.pdf"_s, {u"Export agreement PDF"_s, {{u"PDF files (*.pdf)"_s, u"*.pdf"_s}}});
        QFileDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }));
        QCOMPARE(dialog->windowTitle(), u"Export agreement PDF"_s);
        // fileTypeCombo is the object name Qt's own widget dialog gives its filter box.
        auto* types = dialog->findChild<QComboBox*>(u"fileTypeCombo"_s);
        QVERIFY(types);
        QCOMPARE(types->count(), 1);
        // The pattern must appear once, not as "PDF files (*.pdf) (*.pdf)".
        QCOMPARE(types->currentText().trimmed(), u"PDF files (*.pdf)"_s);
        QCOMPARE(dialog->defaultSuffix(), u"pdf"_s);
        dialog->reject();
        QVERIFY(waitFor(saved));
        QCOMPARE(saved.result(), std::nullopt);
    }

    // Not the working folder of the process: the documents first, then wherever the user saved last.
    void realDialogsStartInDocumentsThenTheLastFolder() {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The folder may be absent in the test's home, and the dialog can only start in one that
        // exists.
        QVERIFY(QDir().mkpath(documents));
        // If both were the same folder, the check on the first dialog could not tell them apart.
        QVERIFY(QDir(documents) != QDir::current());
        QTemporaryDir dir;
        QtFileDialogs dialogs;
        const auto first = dialogs.saveFile("first", u"CTR-0001.pdf"_s);
        QFileDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }));
        QCOMPARE(QDir(dialog->directory()), QDir(documents));
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.filePath(u"CTR-0001.pdf"_s));
        pressAccept(dialog);
        QVERIFY(waitFor(first));
        // The future can finish while the dialog is still visible. Waiting for it to go keeps the
        // next search from finding the first dialog again.
        QTRY_VERIFY(!shownFileDialog());

        // The second request opens a file on the same object, so the folder remembered from a save
        // must also serve the open dialog.
        const auto second =
            dialogs.pickFile(QStringList{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s}, FileType::Custom);
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }));
        QCOMPARE(QDir(dialog->directory()), QDir(dir.path()));
        dialog->reject();
        QVERIFY(waitFor(second));
    }

    void realSaveDialogAddsTheExtension() {
        QTemporaryDir dir;
        QtFileDialogs dialogs;
        const auto saved = dialogs.saveFile("typed", u"CTR-0001.pdf"_s);
        QFileDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }));
        dialog->setDirectory(dir.path());
        // The name is given without an extension. The suggested "CTR-0001.pdf" supplies the
        // default suffix, so the file becomes "typed-name.pdf".
        dialog->selectFile(dir.filePath(u"typed-name"_s));
        pressAccept(dialog);
        QVERIFY(waitFor(saved));
        QCOMPARE(saved.result()->path(), dir.filePath(u"typed-name.pdf"_s));
        QCOMPARE(readFile(dir.filePath(u"typed-name.pdf"_s)), QByteArray("typed"));
    }
};

} // namespace covenly

// Supplies main with the application object the widgets need. The moc include after it is required
// because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(covenly::TestFileDialogs)
#include "tst_file_dialogs.moc"
