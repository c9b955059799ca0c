#include "support/ManualClock.h"
#include "support/TestSupport.h"
#include "update/DownloadBase.h"
#include "update/LocalHttpServer.h"
#include "update/UpdateCheck.h"
#include "update/VersionCompare.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using covenly::test::CannedResponse;
using covenly::test::LocalHttpServer;

Q_DECLARE_METATYPE(covenly::test::CannedResponse)

namespace covenly {
namespace {

// Routes every request of this process through the test server for as long as it lives.
class ServerAsProxy {
public:
    explicit ServerAsProxy(const LocalHttpServer& server) {
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, u"127.0.0.1"_s, server.port()));
    }
    ~ServerAsProxy() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
    ServerAsProxy(const ServerAsProxy&) = delete;
    ServerAsProxy& operator=(const ServerAsProxy&) = delete;
};

void useBase(const QString& base) {
    qputenv("COVENLY_DOWNLOAD_BASE", base.toUtf8());
}

const QString kNone = u"<none>"_s;

// Waits for the check of slug and returns its result, none written as kNone.
QString awaitCheck(const QString& slug, int timeoutMs = 3000) {
    QFuture<std::optional<QString>> future = checkForUpdate(slug);
    if (!testing::settle(future, timeoutMs)) {
        return u"<still pending>"_s;
    }
    return future.result().value_or(kNone);
}

} // namespace

class UpdateCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(server_.start());
        useBase(server_.url(u"/downloads/"_s).toString());
    }
    void init() { resetUpdateChecksForTesting(); }

    void versionComparison_data() {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch above") << u"1.0.5"_s << u"1.0.4"_s << true;
        QTest::newRow("same") << u"1.0.4"_s << u"1.0.4"_s << false;
        QTest::newRow("build number ignored") << u"1.0.4+9"_s << u"1.0.4"_s << false;
        QTest::newRow("patch above with build") << u"1.0.5+7"_s << u"1.0.4"_s << true;
        QTest::newRow("missing part is 0") << u"1.1"_s << u"1.0.4"_s << true;
        QTest::newRow("older minor") << u"0.9.9"_s << u"1.0.4"_s << false;
        QTest::newRow("older patch") << u"1.0.3"_s << u"1.0.4"_s << false;
        QTest::newRow("letters are 0") << u"1.0.x"_s << u"1.0.4"_s << false;
        QTest::newRow("major only") << u"2"_s << u"1.0.4"_s << true;
        QTest::newRow("numbers, not text") << u"1.0.10"_s << u"1.0.9"_s << true;
        QTest::newRow("leading zeros") << u"01.00.005"_s << u"1.0.4"_s << true;
        QTest::newRow("fourth part ignored") << u"1.0.4.1"_s << u"1.0.4"_s << false;
        QTest::newRow("empty part is 0") << u"1..5"_s << u"1.0.4"_s << true;
        QTest::newRow("empty text") << QString() << u"1.0.4"_s << false;
        QTest::newRow("beyond 64 bits") << u"1.0.99999999999999999999"_s << u"1.0.4"_s << true;
        QTest::newRow("beyond 64 bits, older")
            << u"1.0.99999999999999999999"_s << u"1.0.100000000000000000000"_s << false;
        QTest::newRow("negative below zero") << u"1.0.-1"_s << u"1.0.0"_s << false;
        QTest::newRow("first difference decides") << u"2.0.0"_s << u"1.9.9"_s << true;
        QTest::newRow("not newer than itself with build") << u"1.0.4+9"_s << u"1.0.4+1"_s << false;
    }
    void versionComparison() {
        QFETCH(QString, published);
        QFETCH(QString, running);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(published, running), newer);
    }

    void checkedBase_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << u"https://downloads.example.com/downloads/"_s << true;
        QTest::newRow("https, deeper path") << u"https://example.com/product/downloads/"_s << true;
        QTest::newRow("http to 127.0.0.1") << u"http://127.0.0.1:8080/downloads/"_s << true;
        QTest::newRow("http to 127.x.y.z") << u"http://127.4.5.6/downloads/"_s << true;
        QTest::newRow("http to ::1") << u"http://[::1]:9000/downloads/"_s << true;
        QTest::newRow("http to localhost") << u"http://localhost/downloads/"_s << true;
        QTest::newRow("http to a remote host") << u"http://downloads.example.com/downloads/"_s << false;
        QTest::newRow("http to a look-alike") << u"http://127.0.0.1.example.com/downloads/"_s << false;
        QTest::newRow("http to a LAN address") << u"http://192.168.1.10/downloads/"_s << false;
        QTest::newRow("ftp") << u"ftp://downloads.example.com/downloads/"_s << false;
        QTest::newRow("file") << u"file:///srv/downloads/"_s << false;
        QTest::newRow("no trailing slash") << u"https://downloads.example.com/downloads"_s << false;
        QTest::newRow("other folder") << u"https://downloads.example.com/files/"_s << false;
        QTest::newRow("credentials") << u"https://user:secret@downloads.example.com/downloads/"_s << false;
        QTest::newRow("query") << u"https://downloads.example.com/downloads/?a=1"_s << false;
        QTest::newRow("fragment") << u"https://downloads.example.com/downloads/#x"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("not an address") << u"downloads/"_s << false;
    }
    void checkedBase() {
        QFETCH(QString, text);
        QFETCH(bool, usable);
        QCOMPARE(checkedDownloadBase(text).has_value(), usable);
    }

    void fileAddressesComeFromTheBaseAndSlug() {
        useBase(u"https://downloads.example.com/downloads/"_s);
        QCOMPARE(versionFileUrl(u"covenly"_s).value_or(QUrl()),
                 QUrl(u"https://downloads.example.com/downloads/covenly.version"_s));
        QCOMPARE(installerUrl(u"covenly"_s).value_or(QUrl()),
                 QUrl(u"https://downloads.example.com/downloads/covenly-setup.exe"_s));
        for (const QString& slug : {u"../x"_s, u"a?b"_s, u"a#b"_s, u"a/b"_s, QString()}) {
            QVERIFY2(!versionFileUrl(slug) && !installerUrl(slug), qPrintable(slug));
        }
        useBase(u"http://downloads.example.com/downloads/"_s);
        QVERIFY(!installerUrl(u"covenly"_s));
        // Set but empty switches the check off rather than falling back to the build's address.
        useBase(QString());
        QVERIFY(!versionFileUrl(u"covenly"_s));
        useBase(server_.url(u"/downloads/"_s).toString());
    }

    void redirectRule_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("followed");
        const QString remote = u"https://downloads.example.com/downloads/"_s;
        const QString local = u"http://127.0.0.1:8080/downloads/"_s;
        QTest::newRow("remote to https") << remote << u"https://cdn.example.net/v"_s << true;
        QTest::newRow("remote to http") << remote << u"http://cdn.example.net/v"_s << false;
        QTest::newRow("remote to loopback http") << remote << u"http://127.0.0.1/v"_s << false;
        QTest::newRow("remote to loopback https") << remote << u"https://localhost/v"_s << false;
        QTest::newRow("remote to credentials") << remote << u"https://u:p@cdn.example.net/v"_s << false;
        QTest::newRow("remote to ftp") << remote << u"ftp://cdn.example.net/v"_s << false;
        QTest::newRow("local to local http") << local << u"http://127.0.0.1:8080/other"_s << true;
        QTest::newRow("local to remote http") << local << u"http://cdn.example.net/v"_s << false;
        QTest::newRow("local to remote https") << local << u"https://cdn.example.net/v"_s << true;
    }
    void redirectRule() {
        QFETCH(QString, base);
        QFETCH(QString, target);
        QFETCH(bool, followed);
        QCOMPARE(mayFollowRedirect(QUrl(base), QUrl(target)), followed);
    }

    void answers_data() {
        QTest::addColumn<CannedResponse>("response");
        QTest::addColumn<QString>("expected");
        const QString none = kNone;
        QTest::newRow("newer") << CannedResponse::text("1.0.5") << u"1.0.5"_s;
        QTest::newRow("trimmed") << CannedResponse::text(" 1.0.5\n") << u"1.0.5"_s;
        QTest::newRow("newer with build") << CannedResponse::text("1.0.5+7\r\n") << u"1.0.5+7"_s;
        QTest::newRow("same") << CannedResponse::text("1.0.4") << none;
        QTest::newRow("same with build") << CannedResponse::text("1.0.4+9") << none;
        QTest::newRow("older") << CannedResponse::text("1.0.3") << none;
        QTest::newRow("empty") << CannedResponse::text("") << none;
        QTest::newRow("404") << CannedResponse::text("1.0.5", 404) << none;
        QTest::newRow("500") << CannedResponse::text("1.0.5", 500) << none;
        QTest::newRow("204") << CannedResponse::text("1.0.5", 204) << none;
        QTest::newRow("redirect to 404") << CannedResponse::redirect("/downloads/missing.version") << none;
        QTest::newRow("redirect to 200")
            << CannedResponse::redirect("/downloads/moved.version") << u"1.0.6"_s;
        QTest::newRow("not UTF-8") << CannedResponse::text("1.0.5\xff") << none;
        // Only a version may reach the dialog's sentence; any other text is a malformed answer.
        QTest::newRow("build of letters, digits, dots and hyphens")
            << CannedResponse::text("1.0.5+rc-1.A7") << u"1.0.5+rc-1.A7"_s;
        QTest::newRow("format characters fusing two numbers")
            << CannedResponse::text(u"9.0\u202e1.0\u2066 evil \a\x1b[31m <b>bold</b>"_s.toUtf8()) << none;
        QTest::newRow("zero-width space inside") << CannedResponse::text(u"1.0\u200b.5"_s.toUtf8()) << none;
        QTest::newRow("words after it") << CannedResponse::text("1.0.5 beta") << none;
        QTest::newRow("markup around it") << CannedResponse::text("<b>1.0.5</b>") << none;
        QTest::newRow("a leading v") << CannedResponse::text("v1.0.5") << none;
        QTest::newRow("two lines") << CannedResponse::text("1.0.5\n1.0.6") << none;
        QTest::newRow("empty build") << CannedResponse::text("1.0.5+") << none;
        QTest::newRow("build with an underscore") << CannedResponse::text("1.0.5+a_b") << none;
        QTest::newRow("trailing dot") << CannedResponse::text("1.0.5.") << none;
        QTest::newRow("empty part") << CannedResponse::text("1..5") << none;
        QTest::newRow("digits of another script") << CannedResponse::text(u"\uff12.0.0"_s.toUtf8()) << none;
        QTest::newRow("at the limit")
            << CannedResponse::text("1.0.5" + QByteArray(4096 - 5, ' ')) << u"1.0.5"_s;
        QTest::newRow("over the limit") << CannedResponse::text("1.0.5" + QByteArray(4097 - 5, ' ')) << none;
        CannedResponse unannounced = CannedResponse::text("1.0.5" + QByteArray(8000, ' '));
        unannounced.announceLength = false;
        QTest::newRow("over the limit, no length") << unannounced << none;
    }
    void answers() {
        QFETCH(CannedResponse, response);
        QFETCH(QString, expected);
        const QString slug = u"answer-"_s + QString::number(++serial_);
        const QString path = u"/downloads/"_s + slug + u".version"_s;
        server_.setResponse(path, response);
        server_.setResponse(u"/downloads/moved.version"_s, CannedResponse::text("1.0.6"));
        QCOMPARE(awaitCheck(slug), expected);
        QCOMPARE(server_.requestCount(path), 1);
    }

    void oneRequestPerSlugPerRun() {
        const QString path = u"/downloads/cached.version"_s;
        server_.setResponse(path, CannedResponse::text("1.0.5"));
        QFuture<std::optional<QString>> first = checkForUpdate(u"cached"_s);
        QFuture<std::optional<QString>> whilePending = checkForUpdate(u"cached"_s);
        QTRY_VERIFY(first.isFinished());
        QVERIFY(whilePending.isFinished());
        QCOMPARE(awaitCheck(u"cached"_s), u"1.0.5"_s);
        QCOMPARE(server_.requestCount(path), 1);

        // A failed check is not repeated either.
        const QString missing = u"/downloads/gone.version"_s;
        QCOMPARE(awaitCheck(u"gone"_s), kNone);
        QCOMPARE(awaitCheck(u"gone"_s), kNone);
        QCOMPARE(server_.requestCount(missing), 1);
    }

    void serverThatNeverAnswersGivesUpAfterSixSeconds() {
        CannedResponse silent;
        silent.neverAnswer = true;
        server_.setResponse(u"/downloads/silent.version"_s, silent);
        testing::ManualClock clock;
        QFuture<std::optional<QString>> check = checkForUpdate(u"silent"_s);
        // The request is real and reaches the server, which keeps it open; only the wait is on the clock.
        QTRY_COMPARE(server_.requestCount(u"/downloads/silent.version"_s), 1);
        clock.advance(5999ms);
        QVERIFY(!check.isFinished());
        clock.advance(1ms);
        QCOMPARE(awaitCheck(u"silent"_s, 9000), kNone);
        QVERIFY2(clock.now() >= 5500ms, qPrintable(QString::number(clock.now().count())));
        QCOMPARE(server_.requestCount(u"/downloads/silent.version"_s), 1);
    }

    void hugeBodyIsNotRead_data() {
        QTest::addColumn<bool>("announceLength");
        QTest::newRow("with Content-Length") << true;
        QTest::newRow("until the connection closes") << false;
    }
    void hugeBodyIsNotRead() {
        QFETCH(bool, announceLength);
        constexpr qint64 tenMegabytes = 10 * 1024 * 1024;
        CannedResponse huge;
        huge.headers = {{"Content-Type", "text/plain"}};
        huge.streamedBytes = tenMegabytes;
        huge.announceLength = announceLength;
        const QString slug = u"huge-"_s + QString::number(++serial_);
        server_.setResponse(u"/downloads/"_s + slug + u".version"_s, huge);
        QCOMPARE(awaitCheck(slug), kNone);
        // The client hung up long before the body was through.
        QTRY_VERIFY(server_.clientLeftEarly());
        QVERIFY(!server_.streamEnded());
        QVERIFY2(server_.streamedSent() < tenMegabytes, qPrintable(QString::number(server_.streamedSent())));
    }

    void redirectToPlainHttpElsewhereIsNotFollowed() {
        ServerAsProxy proxy(server_);
        // Control: through the proxy, a plain http address elsewhere does reach this server.
        {
            QNetworkAccessManager manager;
            std::unique_ptr<QNetworkReply> reply(manager.get(
                QNetworkRequest(QUrl(u"http://updates.example.net/downloads/control.version"_s))));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(server_.requestCount(u"/downloads/control.version"_s), 1);
        }
        server_.setResponse(u"/downloads/elsewhere.version"_s, CannedResponse::text("1.0.9"));
        server_.setResponse(
            u"/downloads/bounce.version"_s,
            CannedResponse::redirect("http://updates.example.net/downloads/elsewhere.version"));
        QCOMPARE(awaitCheck(u"bounce"_s), kNone);
        QCOMPARE(server_.requestCount(u"/downloads/bounce.version"_s), 1);
        QCOMPARE(server_.requestCount(u"/downloads/elsewhere.version"_s), 0);
    }

    void unsafeBaseSendsNothing_data() {
        QTest::addColumn<QString>("base");
        QTest::newRow("plain http elsewhere") << u"http://updates.example.net/downloads/"_s;
        QTest::newRow("wrong folder") << u"http://127.0.0.1:%1/files/"_s;
    }
    void unsafeBaseSendsNothing() {
        QFETCH(QString, base);
        ServerAsProxy proxy(server_);
        useBase(base.contains(u"%1"_s) ? base.arg(server_.port()) : base);
        const int before = server_.totalRequests();
        QCOMPARE(awaitCheck(u"covenly"_s), kNone);
        QVERIFY(server_.awaitProbe());
        QCOMPARE(server_.totalRequests(), before);
        useBase(server_.url(u"/downloads/"_s).toString());
    }

private:
    LocalHttpServer server_;
    int serial_ = 0;
};

} // namespace covenly

QTEST_GUILESS_MAIN(covenly::UpdateCheckTest)
#include "tst_update_check.moc"
