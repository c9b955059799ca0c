#include "pdf/layout/FontFiles.h"

#include "pdf/layout/Node.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <atomic>
#include <filesystem>
#include <mutex>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace covenly::layout {

using namespace Qt::StringLiterals;

namespace {

std::mutex registryMutex;
QSet<QByteArray> registeredHashes;
std::atomic<int> generation{0};

QString fontFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath() + u"/covenly-cache"_s;
    return base + u"/pdf-fonts"_s;
}

// Writes the file under its content hash; a file already there with that name holds these bytes.
QString writeFontFile(const QString& folder, const QByteArray& hash, const QByteArray& data) {
    const QString path = folder + u'/' + QString::fromLatin1(hash) + u".ttf"_s;
    QFileInfo existing(path);
    if (existing.exists() && existing.size() == data.size())
        return path;
    if (!QDir().mkpath(folder))
        throw LayoutError("cannot create the font folder");
    const QString temp = path + u".tmp"_s + QString::number(QCoreApplication::applicationPid());
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
        !file.flush()) {
        file.remove();
        throw LayoutError("cannot write a font file");
    }
    file.close();
    std::error_code ec;
    std::filesystem::rename(temp.toStdString(), path.toStdString(), ec);
    if (ec) {
        QFile::remove(temp);
        throw LayoutError("cannot write a font file");
    }
    return path;
}

} // namespace

#ifndef Q_OS_WIN
FcConfig* pdfFontConfig() {
    // A configuration of our own, apart from the process's current one: the widget toolkit adds the same
    // family to the current configuration from resource paths that are no files, and Pango would pick
    // those entries and fail to open them.
    static FcConfig* config = [] {
        FcConfig* own = FcInitLoadConfigAndFonts();
        if (!own)
            throw LayoutError("fontconfig could not be initialised");
        return own;
    }();
    return config;
}
#endif

void registerFontData(const QList<QByteArray>& fonts) {
    std::lock_guard lock(registryMutex);
    bool added = false;
    for (const QByteArray& data : fonts) {
        if (data.isEmpty())
            throw LayoutError("empty font data");
        const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex();
        if (registeredHashes.contains(hash))
            continue;
        const QString path = writeFontFile(fontFolder(), hash, data);
        const QByteArray native = QFile::encodeName(path);
        if (!FcConfigAppFontAddFile(pdfFontConfig(),
                                    reinterpret_cast<const FcChar8*>(native.constData())))
            throw LayoutError("fontconfig refused a font file");
        registeredHashes.insert(hash);
        added = true;
    }
    if (added)
        ++generation;
}

int registeredFontGeneration() {
    return generation.load();
}

} // namespace covenly::layout
