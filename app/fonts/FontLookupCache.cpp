/*
 * Keeps the resolved fallback fonts in one file of the user's cache folder, so that a later run
 * can skip the font look-up. storeLookup() writes a key followed by the result, and storedLookup()
 * accepts the file only if the key computed now is the same and the font files it names still
 * exist. Both sides rely on the same field order and stream version, so a change to one has to be
 * made to the other.
 */
#include "fonts/FontLookupCache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace covenly {

using namespace Qt::StringLiterals;

// In the family's own namespace, where the list's stream operators look for them; this file's alone.
static QDataStream& operator<<(QDataStream& out, const FallbackFamily& family) {
    return out << family.family << family.files;
}

static QDataStream& operator>>(QDataStream& in, FallbackFamily& family) {
    return in >> family.family >> family.files;
}

namespace {

// Raised whenever the stored form or what the look-up does changes.
constexpr quint32 kFormat = 1;

QString environmentPath(const char* name, const QString& otherwise) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? otherwise : value;
}

// Everything the look-up depends on, by path and time of last change: fontconfig's settings (the file
// FONTCONFIG_FILE names, or the system's and the user's), its cache folders, which every font package
// renews when it is installed or removed, and the font folders themselves.
QByteArray lookupKey() {
    const QString home = QDir::homePath();
    const QString config = environmentPath("XDG_CONFIG_HOME", home + u"/.config"_s);
    const QString cache = environmentPath("XDG_CACHE_HOME", home + u"/.cache"_s);
    const QString data = environmentPath("XDG_DATA_HOME", home + u"/.local/share"_s);
    const QStringList paths{
        environmentPath("FONTCONFIG_FILE", u"/etc/fonts/fonts.conf"_s),
        u"/etc/fonts/conf.d"_s,
        config + u"/fontconfig"_s,
        config + u"/fontconfig/conf.d"_s,
        u"/var/cache/fontconfig"_s,
        cache + u"/fontconfig"_s,
        u"/usr/share/fonts"_s,
        u"/usr/local/share/fonts"_s,
        data + u"/fonts"_s,
        home + u"/.fonts"_s,
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(kFormat));
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        hash.addData(qgetenv(variable) + '\n');
    // A path that does not exist counts as time -1, so creating or deleting a folder changes the
    // key, as does a new modification time. The contents of the paths are not read.
    for (const QString& path : paths) {
        const QFileInfo info(path);
        hash.addData(QFile::encodeName(path) + ' ' +
                     QByteArray::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1) + ' ' +
                     QByteArray::number(info.size()) + '\n');
    }
    return hash.result().toHex().left(32);
}

QString storePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : folder + u"/fallback-fonts"_s;
}

bool allFilesExist(const QList<FallbackFamily>& families) {
    for (const FallbackFamily& family : families)
        for (const QString& file : family.files)
            if (!QFileInfo::exists(file))
                return false;
    return true;
}

} // namespace

std::optional<ResolvedFonts> storedLookup() {
    const QString path = storePath();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray key;
    ResolvedFonts fonts;
    in >> key >> fonts.families >> fonts.interfaceFamilies >> fonts.scriptFamily >> fonts.faces >>
        fonts.missingNames >> fonts.missing;
    // The status is checked first, as a truncated file leaves the fields only partly filled. The
    // complete flag is not in the file: only complete look-ups are written, and its default of
    // true fits them.
    if (in.status() != QDataStream::Ok || key != lookupKey() || !allFilesExist(fonts.families) ||
        !allFilesExist(fonts.faces))
        return std::nullopt;
    return fonts;
}

void storeLookup(const ResolvedFonts& fonts) {
    const QString path = storePath();
    if (!fonts.complete) {
        // Removes an older complete result, which a later run could otherwise accept if its key
        // and files came to match again.
        QFile::remove(path);
        return;
    }
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return;
    // The data goes to a temporary file that commit() puts in place, so another process reading
    // meanwhile gets the old file or the new one, not half of it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    out << lookupKey() << fonts.families << fonts.interfaceFamilies << fonts.scriptFamily << fonts.faces
        << fonts.missingNames << fonts.missing;
    file.commit();
}

} // namespace covenly
