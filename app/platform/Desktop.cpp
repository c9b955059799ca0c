/*
 * Opens files and shows them in their folder through Qt's URL handlers and the file manager on
 * D-Bus. Callers go through Desktop::instance(), which prefers an installed object to the
 * session's own. Failures are only logged, as nothing is returned to the caller.
 */
#include "platform/Desktop.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

Desktop* installedDesktop = nullptr;

void openFolderOf(const QString& path) {
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (!QDesktopServices::openUrl(folder)) {
        qCWarning(lcDesktop) << "the desktop could not open" << folder;
    }
}

} // namespace

Desktop& Desktop::instance() {
    if (installedDesktop) {
        return *installedDesktop;
    }
    // Built by the first call that finds nothing installed, so a desktop installed before that
    // keeps the session's from being created.
    static SessionDesktop session;
    return session;
}

void Desktop::setInstance(Desktop* desktop) {
    installedDesktop = desktop;
}

SessionDesktop::SessionDesktop(QDBusConnection bus)
    : bus_(std::move(bus)) {}

void SessionDesktop::openFile(const QString& path) {
    const QUrl file = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!QDesktopServices::openUrl(file)) {
        qCWarning(lcDesktop) << "the desktop could not open" << file;
    }
}

void SessionDesktop::showInFolder(const QString& path) {
    if (!bus_.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                       u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    // ShowItems takes a list of URIs and a startup id, left empty here. The encoded URI is plain
    // ASCII (a space becomes %20), so Latin-1 loses nothing.
    call << QStringList{QString::fromLatin1(
                QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded())}
         << QString();
    // Without a parent, and with the path copied into the handler, the watcher can outlive this
    // object; it deletes itself once the reply is in.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), nullptr);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, path] {
        watcher->deleteLater();
        if (watcher->isError()) {
            // No file manager on the bus, or one that refused: the folder still gets the user there.
            qCInfo(lcDesktop) << "no file manager showed the file:" << watcher->error().message();
            openFolderOf(path);
        }
    });
}

} // namespace covenly
