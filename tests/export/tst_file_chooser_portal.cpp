// The desktop's file dialogs through its portal: a portal of the test's own on a private bus records what
// it is asked and answers as the user would; where it does not serve, the toolkit's dialog shows instead.
#include "DialogTestSupport.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include "platform/FileChooserPortal.h"
#include "platform/FileDialogsQt.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace covenly;

namespace {

// The program looks for the portal under this path and service name, so the test's own portal has
// to register under exactly these.
const QString kPortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString kPortalService = u"org.freedesktop.portal.Desktop"_s;

QByteArray folderBytes(const QString& folder) {
    // The portal takes a folder as raw bytes ending in a zero byte, not as a string: "/tmp/a"
    // becomes seven bytes.
    return QFile::encodeName(folder) + '\0';
}

} // namespace

// The closing of a request the program gave up on.
class TestRequests : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")

public:
    QStringList closed;

public Q_SLOTS:
    // One object is registered under all request paths, so the path of the incoming message is
    // what tells which request was closed.
    void Close() { closed << message().path(); }
};

// The portal's file chooser as the desktop offers it, with the user's answers given by the test.
class TestPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    // Handle answers the call at once with the request's path, Error refuses it, and Hold leaves
    // it unanswered until replyLate().
    enum class Reply { Handle, Error, Hold };
    struct Request {
        QString method;
        QString parentWindow;
        QString title;
        QVariantMap options;
        QString handle;
    };

    explicit TestPortal(QDBusConnection bus)
        : bus_(std::move(bus)) {}

    Reply reply = Reply::Handle;
    // Grows with each call, so a reference to an element is good only until the next request
    // arrives.
    QList<Request> requests;
    TestRequests requestObjects;

    // The user's answer to the newest request.
    void respond(uint code, const QVariantMap& results = {}) {
        // The user's choice does not come back as the call's return value but as a signal from the
        // request's own path. A request must have been recorded before, so tests wait for it
        // first.
        QDBusMessage signal = QDBusMessage::createSignal(requests.last().handle,
                                                         u"org.freedesktop.portal.Request"_s, u"Response"_s);
        // Code 0 comes with the chosen URIs, 1 is a cancel, and 2 is a dialog ended in some other
        // way.
        signal << code << results;
        QVERIFY(bus_.send(signal));
    }
    // Answers a held call at last.
    void replyLate() {
        // Answers the message kept by record(), so it needs a request that was made under
        // Reply::Hold.
        QVERIFY(bus_.send(held_.createReply(QVariant::fromValue(QDBusObjectPath(requests.last().handle)))));
    }

public Q_SLOTS:
    // QtDBus finds the slot by its name and argument types, so both must stay as the portal's
    // interface has them. The same goes for SaveFile().
    QDBusObjectPath OpenFile(const QString& parentWindow, const QString& title, const QVariantMap& options) {
        return record(u"OpenFile"_s, parentWindow, title, options);
    }
    QDBusObjectPath SaveFile(const QString& parentWindow, const QString& title, const QVariantMap& options) {
        return record(u"SaveFile"_s, parentWindow, title, options);
    }

private:
    QDBusObjectPath record(const QString& method, const QString& parentWindow, const QString& title,
                           const QVariantMap& options) {
        // The request's path is built from the caller's bus name and its token, so the caller can
        // know it before the reply arrives. A sender ":1.42" with the token "t1" gives
        // ".../request/1_42/t1": the colon is dropped and the dot becomes an underscore.
        QString sender = message().service().mid(1).replace(u'.', u'_');
        const QString handle = u"/org/freedesktop/portal/desktop/request/"_s + sender + u"/"_s +
                               options.value(u"handle_token"_s).toString();
        requests.append({method, parentWindow, title, options, handle});
        // Makes Close() reachable under this path, also while the reply is still held back.
        bus_.registerObject(handle, &requestObjects, QDBusConnection::ExportAllSlots);
        switch (reply) {
        case Reply::Handle:
            break;
        case Reply::Error:
            sendErrorReply(QDBusError::AccessDenied, u"not here"_s);
            break;
        case Reply::Hold:
            setDelayedReply(true);
            // The message has to be kept, as replyLate() can create the reply only from the call
            // it belongs to.
            held_ = message();
            break;
        }
        // Reaches the caller only under Reply::Handle. After an error reply or with a delayed one,
        // QtDBus ignores the returned value.
        return QDBusObjectPath(handle);
    }

    QDBusConnection bus_;
    QDBusMessage held_;
};

class TestFileChooserPortal : public QObject {
    Q_OBJECT

    QTemporaryDir m_noServices;
    QTemporaryFile m_config;
    QProcess m_bus;
    QString m_address;
    int m_connections = 0;
    // Declared before m_dialogs, which is given a reference to it, and so destroyed after it.
    std::unique_ptr<QtFileDialogs> m_toolkit;
    std::unique_ptr<PortalFileDialogs> m_dialogs;
    std::unique_ptr<TestPortal> m_portal;
    QString m_portalName;

    QDBusConnection connect(const QString& role) {
        // connectToBus() hands back the existing connection when a name is used twice. The number
        // keeps the names apart, so the program and the portal talk over the bus as two separate
        // clients.
        return QDBusConnection::connectToBus(m_address, role + QString::number(++m_connections));
    }

    // The portal on the bus, answering as `reply` says.
    TestPortal& startPortal(TestPortal::Reply reply = TestPortal::Reply::Handle) {
        QDBusConnection side = connect(u"portal"_s);
        m_portalName = side.name();
        m_portal = std::make_unique<TestPortal>(side);
        m_portal->reply = reply;
        // QVERIFY returns without a value on failure, which a function returning a reference
        // cannot do. The lambda returns void and gives the macro a place to work.
        [&] {
            // The object comes first, so that a caller who sees the service name finds something
            // behind it.
            QVERIFY(side.registerObject(kPortalPath, m_portal.get(), QDBusConnection::ExportAllSlots));
            QVERIFY(side.registerService(kPortalService));
        }();
        return *m_portal;
    }

    // Returns at once; the future ends when the portal's dialog or the toolkit's is answered.
    QFuture<std::optional<PlatformFile>> exportAgreement(const QByteArray& bytes) {
        return m_dialogs->saveFile(bytes, u"CTR-0001.pdf"_s,
                                   {u"Export agreement PDF"_s, {{u"PDF files (*.pdf)"_s, u"*.pdf"_s}}});
    }

private Q_SLOTS:
    void initTestCase() {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        QVERIFY2(!daemon.isEmpty(), "dbus-daemon is part of the test set-up");
        // A bus that starts no services: a portal installed on the machine must not answer on the test's.
        QVERIFY(m_config.open());
        // The one service folder named here is empty, so the bus has nothing to start when a name
        // is missing. The policy lets any client own any name, which startPortal() needs to take
        // the portal's.
        m_config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><keep_umask/><listen>unix:tmpdir=/tmp</"
                       "listen><auth>EXTERNAL</auth>"
                       "<servicedir>" +
                       QFile::encodeName(m_noServices.path()) +
                       "</servicedir>"
                       "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        // Closing writes out what is buffered, so the daemon started next reads the whole
        // configuration.
        m_config.close();
        m_bus.start(daemon,
                    {u"--config-file="_s + m_config.fileName(), u"--nofork"_s, u"--print-address=1"_s});
        // The daemon prints its address once it listens, so output to read means that the bus can
        // be connected to.
        QVERIFY(m_bus.waitForStarted(5000) && m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        // The first dialog is expected to start in the documents folder, which a bare test account
        // may not have.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    }
    void init() {
        m_toolkit = std::make_unique<QtFileDialogs>();
        // The toolkit's dialogs are handed in as the fallback for when the portal does not serve.
        m_dialogs = std::make_unique<PortalFileDialogs>(connect(u"app"_s), *m_toolkit);
    }
    void cleanup() {
        // A test that stopped at a failed check can leave a dialog open, and the next test's
        // shownFileDialog() would find it.
        if (QFileDialog* dialog = shownFileDialog()) {
            dialog->reject();
        }
        if (m_portal) {
            // The service name must be free again, or the row without a portal would still find
            // this one. The connection is looked up by its name.
            QDBusConnection(m_portalName).unregisterService(kPortalService);
            QDBusConnection::disconnectFromBus(m_portalName);
            m_portal.reset();
        }
    }
    void cleanupTestCase() {
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    // The portal is asked for the export's dialog; the file the user picks there gets the bytes, and the
    // next dialog starts in its folder.
    void saveThroughThePortal() {
        TestPortal& portal = startPortal();
        QTemporaryDir dir;
        // Umlaut, spaces and an ampersand, so the path survives only if the encoded URI is decoded
        // correctly.
        const QString chosen = dir.filePath(u"Vertrag für Müller & Co.pdf"_s);
        const QByteArray bytes = "%PDF-1.7\nexported\n%%EOF\n";
        const auto saved = exportAgreement(bytes);
        // The call travels over the bus, so it shows up in the list only after events have been
        // processed.
        QTRY_COMPARE(portal.requests.size(), 1);
        const TestPortal::Request& asked = portal.requests[0];
        QCOMPARE(asked.method, u"SaveFile"_s);
        QCOMPARE(asked.title, u"Export agreement PDF"_s);
        QCOMPARE(asked.parentWindow, QString()); // no X11 window under the offscreen platform
        QCOMPARE(asked.options.value(u"current_name"_s).toString(), u"CTR-0001.pdf"_s);
        // The nested list arrives still packed as a D-Bus argument, and qdbus_cast unpacks it. The
        // 0 marks a pattern of file names, as opposed to a MIME type.
        QCOMPARE(qdbus_cast<QList<PortalFilter>>(asked.options.value(u"filters"_s)),
                 (QList<PortalFilter>{{u"PDF files (*.pdf)"_s, {{0, u"*.pdf"_s}}}}));
        QCOMPARE(asked.options.value(u"current_folder"_s).toByteArray(),
                 folderBytes(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
        QCOMPARE(asked.options.value(u"modal"_s), QVariant(false));
        // The portal has already returned its handle, but the save has to wait for the Response
        // signal.
        QVERIFY(!saved.isFinished());

        portal.respond(
            0, {{u"uris"_s, QStringList{QString::fromLatin1(QUrl::fromLocalFile(chosen).toEncoded())}}});
        QVERIFY(testing::settle(saved));
        QCOMPARE(saved.result()->path(), chosen);
        QCOMPARE(readFile(chosen), bytes);
        QCOMPARE(shownFileDialog(), nullptr);

        // An open dialog after a save dialog: the remembered folder is shared by both kinds.
        const auto next = m_dialogs->pickFile(QStringList{u"png"_s, u"jpg"_s}, FileType::Custom);
        QTRY_COMPARE(portal.requests.size(), 2);
        QCOMPARE(portal.requests[1].options.value(u"current_folder"_s).toByteArray(),
                 folderBytes(dir.path()));
        // Cancelled just to end the request before the test does.
        portal.respond(1);
        QVERIFY(testing::settle(next));
    }

    void logoPickedThroughThePortal() {
        TestPortal& portal = startPortal();
        QTemporaryDir dir;
        const QString logo = dir.filePath(u"logo.png"_s);
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("png bytes") == 9);
        file.close();
        // The extensions are given bare. The filter turns them into one pattern each, and the
        // label lists all of them.
        const auto picked =
            m_dialogs->pickFile(QStringList{u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s}, FileType::Custom);
        QTRY_COMPARE(portal.requests.size(), 1);
        const TestPortal::Request& asked = portal.requests[0];
        QCOMPARE(asked.method, u"OpenFile"_s);
        QCOMPARE(asked.title, u"Select File"_s);
        QCOMPARE(asked.options.value(u"multiple"_s), QVariant(false));
        QCOMPARE(
            qdbus_cast<QList<PortalFilter>>(asked.options.value(u"filters"_s)),
            (QList<PortalFilter>{{u"Files (*.png,*.jpg,*.jpeg,*.webp)"_s,
                                  {{0, u"*.png"_s}, {0, u"*.jpg"_s}, {0, u"*.jpeg"_s}, {0, u"*.webp"_s}}}}));
        portal.respond(0, {{u"uris"_s, QStringList{QUrl::fromLocalFile(logo).toString()}}});
        QVERIFY(testing::settle(picked));
        QCOMPARE(picked.result()->path(), logo);
        QCOMPARE(picked.result()->readAll().result(), QByteArray("png bytes"));
    }

    // A cancel in the portal's dialog is the user's answer: no second dialog, nothing written. So is a
    // request ended otherwise (the desktop's dialog closed with Escape answers so), and a place that is no
    // file here, which fails the save instead.
    void portalAnswersWithoutAFile() {
        TestPortal& portal = startPortal();
        // The code doubles as the number of requests made so far: 1 in the first round, 2 in the
        // second.
        for (const uint code : {1U, 2U}) {
            const auto cancelled = exportAgreement("x");
            QTRY_COMPARE(portal.requests.size(), int(code));
            portal.respond(code);
            QVERIFY(testing::settle(cancelled));
            QCOMPARE(cancelled.result(), std::nullopt);
            // Gives a second dialog, if one were wrongly started, the chance to show before the
            // check that there is none.
            QCoreApplication::processEvents();
            QCOMPARE(shownFileDialog(), nullptr);
        }

        const auto remote = exportAgreement("x");
        QTRY_COMPARE(portal.requests.size(), 3);
        portal.respond(0, {{u"uris"_s, QStringList{u"sftp://files.example/CTR-0001.pdf"_s}}});
        QVERIFY(testing::settle(remote));
        // A place without a local path ends the save with an error that names it, where a cancel
        // gives an empty result.
        QVERIFY(failure(remote).contains(u"sftp://files.example/CTR-0001.pdf"_s));
        QCoreApplication::processEvents();
        QCOMPARE(shownFileDialog(), nullptr);
    }

    // Where no portal serves the request, the toolkit's dialog shows, titled and filtered alike.
    void toolkitDialogWithoutAPortal_data() {
        QTest::addColumn<QString>("portal");
        QTest::newRow("none on the bus") << u"none"_s;
        QTest::newRow("error reply") << u"error"_s;
        QTest::newRow("no reply in time") << u"silent"_s;
    }
    void toolkitDialogWithoutAPortal() {
        QFETCH(QString, portal);
        // The reply deadline runs on this clock, so the silent portal is tested without waiting in
        // real time.
        testing::ManualClock clock;
        TestPortal* test = nullptr;
        if (portal != u"none"_s) {
            test = &startPortal(portal == u"error"_s    ? TestPortal::Reply::Error
                                : portal == u"silent"_s ? TestPortal::Reply::Hold
                                                        : TestPortal::Reply::Handle);
        }
        const auto saved = exportAgreement("x");
        if (test) {
            // The call must have reached the portal before the clock moves, and replyLate() needs
            // the message kept from it.
            QTRY_COMPARE(test->requests.size(), 1);
        }
        if (portal == u"silent"_s) {
            // One millisecond short of the deadline nothing may show yet; the single millisecond
            // that follows reaches it and brings up the toolkit's dialog.
            clock.advance(PortalFileDialogs::kReplyDeadline - 1ms);
            QCoreApplication::processEvents();
            QCOMPARE(shownFileDialog(), nullptr);
            clock.advance(1ms);
        }
        QFileDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownFileDialog()) != nullptr; }));
        QCOMPARE(dialog->windowTitle(), u"Export agreement PDF"_s);
        // The label already ends in its pattern and the toolkit's form appends the pattern once
        // more, hence "(*.pdf)" twice.
        QCOMPARE(dialog->nameFilters(), QStringList{u"PDF files (*.pdf) (*.pdf)"_s});
        if (portal == u"silent"_s) {
            // The portal's late dialog is closed at once, so that one dialog shows.
            test->replyLate();
            QTRY_COMPARE(test->requestObjects.closed, QStringList{test->requests[0].handle});
        }
        dialog->reject();
        QVERIFY(testing::settle(saved));
        // A cancel in the toolkit's dialog gives the same empty result as one in the portal's, so
        // callers need not know which was shown.
        QCOMPARE(saved.result(), std::nullopt);
    }
};

QTEST_MAIN(TestFileChooserPortal)
#include "tst_file_chooser_portal.moc"
