// `mailsift --help` and `--version` answer on standard output and end without a window: run with no
// display and no platform plugin that could open one, they must still succeed.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

class MailsiftInformation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersWithoutAWindow_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << u"--help"_s << u"Usage: mailsift [--verbose | --help | --version]"_s;
        QTest::newRow("-h") << u"-h"_s << u"Usage: mailsift [--verbose | --help | --version]"_s;
        QTest::newRow("--version") << u"--version"_s << u"mailsift (Covenly) " COVENLY_VERSION ""_s;
    }
    void answersWithoutAWindow() {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The xcb platform without a display aborts the program: a window attempt would fail the test.
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MAILSIFT_PATH), {option});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(output.startsWith(expected), qPrintable(output));
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(MailsiftInformation)
#include "tst_mailsift_information.moc"
