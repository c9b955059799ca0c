/*
 * Runs the built command-line tool as a child process and checks its exit code, its messages and
 * the files it leaves. The expected codes are 0 for success, 1 for a record that is refused or has
 * a problem, 2 for wrong usage, 3 for unreadable input and 4 for output that cannot be written.
 * The tests share one temporary folder but use different file names in it, so they do not rely on
 * each other's results.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    // Stays apart from every code the tests expect, so a crash cannot pass for one of them.
    int code = -1;
    QString out;
    QString err;
};

Run covenly(const QStringList& args, const QByteArray& input = {}) {
    QProcess process;
    process.start(QStringLiteral(COVENLY_TOOL), args);
    process.write(input);
    // Closing the channel gives the tool its end of input; a run that reads "-" would otherwise
    // wait for more.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString fixture(const QString& name) {
    return QStringLiteral(COVENLY_FIXTURES) + u"/pdf/"_s + name;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, which then fails the "%PDF-" checks.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestCovenlyCli : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString out(const QString& name) const { return dir.filePath(name); }

private Q_SLOTS:
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        // The a.json and b.json of these rows are never created: the arguments must be rejected
        // before any input is opened, or the code would be 3.
        QTest::newRow("unknown command") << QStringList{u"print"_s, u"a.json"_s};
        QTest::newRow("pdf without output") << QStringList{u"pdf"_s, fixture(u"valid-contract.json"_s)};
        QTest::newRow("pdf without input") << QStringList{u"pdf"_s, u"-o"_s, u"x.pdf"_s};
        QTest::newRow("two inputs") << QStringList{u"check"_s, u"a.json"_s, u"b.json"_s};
        QTest::newRow("unknown option")
            << QStringList{u"pdf"_s, u"--fast"_s, u"a.json"_s, u"-o"_s, u"x.pdf"_s};
        // The option is valid for the pdf command, so this row shows that options are checked for
        // each command.
        QTest::newRow("draft on review log")
            << QStringList{u"review-log"_s, u"--draft"_s, u"a.json"_s, u"-o"_s, u"x.pdf"_s};
        QTest::newRow("output on check") << QStringList{u"check"_s, u"a.json"_s, u"-o"_s, u"x.pdf"_s};
    }

    void usageErrors() {
        QFETCH(QStringList, args);
        const Run run = covenly(args);
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.startsWith(u"usage: covenly"_s));
    }

    void badInput_data() {
        QTest::addColumn<QString>("content"); // empty: the file does not exist
        QTest::newRow("missing") << QString();
        QTest::newRow("not json") << u"{\"partyAName\": "_s;
        // This row and the next are well-formed JSON, but a contract has to be an object.
        QTest::newRow("array") << u"[1, 2]"_s;
        QTest::newRow("string") << u"\"contract\""_s;
    }

    void badInput() {
        QFETCH(QString, content);
        const QString input = out(u"input.json"_s);
        // Clears what an earlier row wrote, so that the missing row really has no file.
        QFile::remove(input);
        // Tests for null, not empty: only the first row's QString() is null.
        if (!content.isNull()) {
            QFile f(input);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        for (const QStringList& args :
             {QStringList{u"check"_s, input}, QStringList{u"pdf"_s, input, u"-o"_s, out(u"bad.pdf"_s)}}) {
            const Run run = covenly(args);
            QCOMPARE(run.code, 3);
            // Exactly one line on standard error: the reason alone, without the usage text.
            QCOMPARE(run.err.count(u'\n'), 1);
            QVERIFY(!QFile::exists(out(u"bad.pdf"_s)));
        }
    }

    void checkPrintsTheFirstProblem() {
        Run run = covenly({u"check"_s, fixture(u"valid-contract.json"_s)});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.isEmpty());
        run = covenly({u"check"_s, fixture(u"no-client.json"_s)});
        QCOMPARE(run.code, 1);
        // check reports the problem on standard output, while pdf puts the same sentence on
        // standard error.
        QCOMPARE(run.out, u"Add Party B / client name.\n"_s);
    }

    void refusedContractWritesNothingAndKeepsExistingFile() {
        const QString target = out(u"existing.pdf"_s);
        {
            // The inner scope closes the file, so its bytes are on disk before the tool starts.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old bytes");
        }
        const Run run = covenly({u"pdf"_s, fixture(u"no-client.json"_s), u"-o"_s, target});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err, u"Add Party B / client name.\n"_s);
        QCOMPARE(readAll(target), QByteArray("old bytes"));

        // As a draft it builds whatever the record holds, replacing the old file.
        QCOMPARE(covenly({u"pdf"_s, u"--draft"_s, fixture(u"no-client.json"_s), u"-o"_s, target}).code, 0);
        QVERIFY(readAll(target).startsWith("%PDF-"));
        // Neither the refused run nor the successful one may leave a temporary file beside the
        // target.
        QCOMPARE(QDir(dir.path()).entryList({u"*.tmp"_s}, QDir::Files), QStringList{});
    }

    void buildsBothDocumentsFromFileOrStandardInput() {
        const QByteArray json = readAll(fixture(u"valid-contract.json"_s));
        // "-" as the input reads the record from standard input; the review log below takes it
        // from a file.
        Run run = covenly({u"pdf"_s, u"-"_s, u"-o"_s, out(u"contract.pdf"_s)}, json);
        QCOMPARE(run.code, 0);
        QVERIFY(run.err.isEmpty());
        QVERIFY(readAll(out(u"contract.pdf"_s)).startsWith("%PDF-"));

        run = covenly({u"review-log"_s, fixture(u"valid-contract.json"_s), u"-o"_s, out(u"log.pdf"_s)});
        QCOMPARE(run.code, 0);
        QVERIFY(readAll(out(u"log.pdf"_s)).startsWith("%PDF-"));
    }

    void reviewLogNeedsFeedback() {
        // An empty object is a readable record without feedback, hence code 1 and not 3.
        const Run run = covenly({u"review-log"_s, u"-"_s, u"-o"_s, out(u"empty-log.pdf"_s)}, "{}");
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err, u"Add feedback items before exporting the review log.\n"_s);
        QVERIFY(!QFile::exists(out(u"empty-log.pdf"_s)));
    }

    void unwritableOutput() {
        const QString json = fixture(u"valid-contract.json"_s);
        QCOMPARE(covenly({u"pdf"_s, json, u"-o"_s, out(u"missing/dir/x.pdf"_s)}).code, 4);
        // Here the output path is an existing folder, while above its parent folder is missing.
        QCOMPARE(covenly({u"pdf"_s, json, u"-o"_s, dir.path()}).code, 4);
        const QString locked = out(u"locked"_s);
        QVERIFY(QDir().mkpath(locked));
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // An administrator can write despite the permission bits, so the case cannot be set up and
        // is skipped.
        if (QFileInfo(locked).isWritable())
            QSKIP("running with rights that ignore folder permissions");
        const Run run = covenly({u"pdf"_s, json, u"-o"_s, locked + u"/x.pdf"_s});
        QCOMPARE(run.code, 4);
        // The folder must hold no partial or temporary file either.
        QVERIFY(QDir(locked).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCovenlyCli)
#include "tst_covenly_cli.moc"
