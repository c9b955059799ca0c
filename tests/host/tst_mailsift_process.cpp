#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace Qt::StringLiterals;

// The built program, run on the offscreen platform with a scratch home, closed through its window.
class TstMailsiftProcess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingTheWindowEndsWithZero_data();
    void closingTheWindowEndsWithZero();
};

void TstMailsiftProcess::closingTheWindowEndsWithZero_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    // The application receives the arguments and does not act on them.
    QTest::newRow("arguments") << QStringList{u"--open"_s, u"Zürich.json"_s, u"日本"_s};
}

void TstMailsiftProcess::closingTheWindowEndsWithZero() {
    QFETCH(QStringList, arguments);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"COVENLY_CLOSE_AFTER_MS"_s, u"300"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(MAILSIFT_PATH), arguments);
    QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
    QVERIFY2(program.waitForFinished(60000), "the program did not end after its window was closed");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstMailsiftProcess)
#include "tst_mailsift_process.moc"
