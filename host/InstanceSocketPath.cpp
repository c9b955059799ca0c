#include "InstanceSocketPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Tells the data folders apart where their sockets share a folder.
QString folderKey(const QString& dataFolder) {
    const QString canonical = QDir(dataFolder).canonicalPath();
    const QByteArray key = (canonical.isEmpty() ? QDir(dataFolder).absolutePath() : canonical).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
}

#ifndef Q_OS_WIN
// A folder, not a link to one, that belongs to this user and lets no one else in.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// A longer path cannot be bound: the socket address holds it whole, with its terminating zero.
bool fitsSocketAddress(const QString& path) {
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un{}.sun_path));
}

QString socketIn(const QString& folder, const QString& name) {
    const QString path = folder + u'/' + name;
    return isPrivateFolder(folder) && fitsSocketAddress(path) ? path : QString();
}
#endif

} // namespace

QString instanceSocketPath(const QString& dataFolder) {
    const QString name = u"mailsift-"_s + folderKey(dataFolder);
#ifdef Q_OS_WIN
    return name;
#else
    if (QString path = socketIn(qEnvironmentVariable("XDG_RUNTIME_DIR"), name); !path.isEmpty()) {
        return path;
    }
    if (QString path = socketIn(QDir(dataFolder).absolutePath(), u"mailsift.socket"_s); !path.isEmpty()) {
        return path;
    }
    // A data folder too deep for a socket address. The folder may be there already, made by an earlier
    // start, or by another user to squat the name; it is used only when it is this user's alone.
    const QString own = QDir::tempPath() + u"/mailsift-"_s + QString::number(::geteuid());
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    return socketIn(own, name);
#endif
}

bool ownedByAnotherUser(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid != ::geteuid();
#endif
}

} // namespace covenly
