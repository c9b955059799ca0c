// `mailsift --help` and `--version` answer on standard output and end without a window: run with no
// display and no platform plugin that could open one, they must still succeed. An ordinary start there
// says in one line that there is no display.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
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

    void aStartWithoutADisplaySaysSoInOneLine_data() {
        QTest::addColumn<QString>("platform"); // null: QT_QPA_PLATFORM unset, the toolkit's default
        QTest::newRow("default platform") << QString();
        QTest::newRow("xcb") << u"xcb"_s;
        QTest::newRow("wayland, else xcb") << u"wayland;xcb"_s;
    }
    void aStartWithoutADisplaySaysSoInOneLine() {
        QFETCH(QString, platform);
        QTemporaryDir dataHome;
        QVERIFY(dataHome.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        environment.remove(u"QT_QPA_PLATFORM"_s);
        if (!platform.isNull())
            environment.insert(u"QT_QPA_PLATFORM"_s, platform);
        environment.insert(u"XDG_DATA_HOME"_s, dataHome.path());
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(MAILSIFT_PATH), QStringList{});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QCOMPARE(process.readAllStandardOutput(), QByteArray());
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(errors.startsWith(u"mailsift: no display"_s) && errors.count(u'\n') == 1 &&
                     errors.endsWith(u'\n'),
                 qPrintable(errors));
        for (const QString& way : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM=offscreen"_s})
            QVERIFY2(errors.contains(way), qPrintable(errors));
        // Told before anything was opened: no data folder, no lock.
        QVERIFY(QDir(dataHome.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(MailsiftInformation)
#include "tst_mailsift_information.moc"
