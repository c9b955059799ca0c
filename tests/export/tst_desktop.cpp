// The session's desktop as the saved-file message uses it: a file manager on a private bus, and the URL
// handlers of the process in place of the programs the desktop would start.
#include "platform/Desktop.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace covenly;

// The file manager's interface, recording what it was asked to show.
class TestFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId)
        shown += uris;
    }
};

// Stands in for the desktop's handler of file URLs.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

class TestDesktop : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QString m_address;
    OpenedUrls m_opened;

    bool startBus() {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty()) {
            return false;
        }
        m_bus.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000)) {
            return false;
        }
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        return !m_address.isEmpty();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(startBus());
        QDesktopServices::setUrlHandler(u"file"_s, &m_opened, "open");
    }
    void init() { m_opened.urls.clear(); }
    void cleanupTestCase() {
        QDesktopServices::unsetUrlHandler(u"file"_s);
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void openHandsTheFileToItsViewer() {
        SessionDesktop desktop(QDBusConnection::connectToBus(m_address, u"app-open"_s));
        desktop.openFile(u"/tmp/out/CTR 1.pdf"_s);
        QCOMPARE(m_opened.urls, QList<QUrl>{QUrl::fromLocalFile(u"/tmp/out/CTR 1.pdf"_s)});
    }

    void fileManagerSelectsTheFile() {
        QDBusConnection service = QDBusConnection::connectToBus(m_address, u"file-manager"_s);
        TestFileManager manager;
        QVERIFY(service.registerObject(u"/org/freedesktop/FileManager1"_s, &manager,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(u"org.freedesktop.FileManager1"_s));
        SessionDesktop desktop(QDBusConnection::connectToBus(m_address, u"app-show"_s));
        desktop.showInFolder(u"/tmp/out/CTR 1.pdf"_s);
        QTRY_COMPARE(manager.shown, QStringList{u"file:///tmp/out/CTR%201.pdf"_s});
        QVERIFY(m_opened.urls.isEmpty());
        service.unregisterService(u"org.freedesktop.FileManager1"_s);
        QDBusConnection::disconnectFromBus(u"file-manager"_s);
    }

    // Without a file manager on the bus, or without a bus, the folder is opened instead.
    void withoutFileManagerTheFolderOpens() {
        SessionDesktop onBus(QDBusConnection::connectToBus(m_address, u"app-no-manager"_s));
        onBus.showInFolder(u"/tmp/out/CTR 1.pdf"_s);
        const QUrl folder = QUrl::fromLocalFile(u"/tmp/out"_s);
        QTRY_COMPARE(m_opened.urls, QList<QUrl>{folder});
        SessionDesktop noBus(QDBusConnection(u"never connected"_s));
        noBus.showInFolder(u"/tmp/out/CTR 1.pdf"_s);
        QCOMPARE(m_opened.urls, (QList<QUrl>{folder, folder}));
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
