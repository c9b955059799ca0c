// What the covenly tool makes of hostile input and of the places it is told to write.
#include "PdfReadBack.h"
#include "export/ExportedFileCases.h"
#include "logo/PngChunks.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

struct Run {
    int code = -1;
    QString err;
};

// The parameter hides the system function of the same name, which is why the call below is written
// with "::".
Run covenly(const QStringList& args, mode_t umask = 022) {
    QProcess process;
    // The modifier runs in the child between fork and exec, so the mask applies to the tool and
    // the test process keeps its own.
    process.setChildProcessModifier([umask] { ::umask(umask); });
    process.start(QStringLiteral(COVENLY_TOOL), args);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Returns the path it was given so that a caller can name and fill the file in one statement; a
// failed write ends the whole run.
QString writeContract(const QString& path, const ContractRecord& record) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(compactJsonText(toJson(record))) < 0) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCovenlyOutputs : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void hostileLogoLeftOut() {
        // 64 KB of valid PNG that decodes to 23,000 x 23,000 pixels: left out of the PDF like a logo that
        // is no image, while the rest of the agreement prints.
        const QByteArray png = test::blankBilevelPng(23'000, 23'000);
        // Holds the premise of the test: the file stays small although its picture is huge.
        QVERIFY(png.size() < 80'000);
        ContractRecord record = sampleContract();
        record.logo = QString::fromLatin1(png.toBase64());
        const QString input = writeContract(dir.filePath(u"hostile.json"_s), record);
        const QString output = dir.filePath(u"hostile.pdf"_s);
        const Run run = covenly({u"pdf"_s, input, u"-o"_s, output});
        QCOMPARE(run.code, 0);
        const QByteArray pdf = readAll(output);
        // An empty list means that neither the picture nor a soft mask for it was embedded.
        QCOMPARE(test::pdfImages(pdf), QStringList());
        QVERIFY(test::pdfText(pdf, 1).contains(record.partyAName));
    }

    // The rows come from a shared helper, so the names and types fetched below must match the
    // columns it adds.
    void outputFileModes_data() { test::addExportedFileRows(); }
    void outputFileModes() {
        QFETCH(int, umask);
        QFETCH(test::ExportTarget, target);
        QFETCH(bool, written);
        QFETCH(int, mode);
        const QString input = writeContract(dir.filePath(u"contract.json"_s), sampleContract());
        // A new folder for each row keeps one row's target from affecting the next.
        QTemporaryDir folder;
        const QString output = test::prepareExportTarget(folder.path(), target);
        const Run run = covenly({u"pdf"_s, input, u"-o"_s, output}, mode_t(umask));
        // A target that must not be written gives code 4, and the message has to name the reason.
        QCOMPARE(run.code, written ? 0 : 4);
        if (!written) {
            QVERIFY2(run.err.contains(u"not a regular file"_s), qPrintable(run.err));
        }
        // Checks the folder itself, as the exit code does not show what was left there or with
        // which mode.
        test::verifyExportedFile(folder.path(), target, written, mode);
    }
};

} // namespace covenly

QTEST_MAIN(covenly::TestCovenlyOutputs)
#include "tst_covenly_outputs.moc"
