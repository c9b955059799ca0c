#include "pdf/layout/FontFiles.h"

#include "base/NativePath.h"

#include "fonts/FallbackFonts.h"
#include "pdf/layout/Node.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

#ifndef Q_OS_WIN
#include <fontconfig/fontconfig.h>
#endif

namespace covenly::layout {

using namespace Qt::StringLiterals;

namespace {

std::mutex registryMutex;
// The registered files by content key, in the order they were first given.
QList<QString> registeredFiles;
QList<QByteArray> registeredKeys;
// The data last given, kept so that its storage stays put: the same fonts handed again (every document
// of a run) are known by their storage and skip all work.
QList<QByteArray> lastGiven;
std::atomic<int> generation{0};

// A file operation that failed, with the path it failed on.
[[noreturn]] void fail(const char* what, const QString& path, const QString& reason) {
    throw LayoutError(QString::fromLatin1(what) + u' ' + QDir::toNativeSeparators(path) + u": "_s + reason);
}

QString reasonOf(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message());
}

// Makes the folder and any missing parents; the system's reason when it cannot.
void makeFolder(const QString& folder) {
    std::error_code ec;
    std::filesystem::create_directories(nativePath(folder), ec);
    if (ec)
        fail("cannot create the font folder", folder, reasonOf(ec));
}

// A folder of this process alone, for a user whose cache folder cannot be made (a service account whose
// home is missing or read-only): only the user may enter it, and it is removed when the process ends.
// The fonts are then written and scanned again on every run, about a tenth of a second more.
QString privateCacheBase() {
    // The temporary folder's path is empty when TMPDIR names a folder that is not there; the folder is
    // then looked for where TMPDIR says, never at the root.
    const QString temp = QDir::tempPath();
    static const QString pattern =
        (temp.isEmpty() ? qEnvironmentVariable("TMPDIR") : temp) + u"/covenly-fonts-XXXXXX"_s;
    static QTemporaryDir folder(pattern);
    if (!folder.isValid())
        fail("cannot create the font folder", pattern, folder.errorString());
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder.path();
}

QString chooseCacheBase() {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!cache.isEmpty()) {
        const QString folder = cache + u"/pdf-fonts"_s;
        if (QDir().mkpath(folder) && QFileInfo(folder).isWritable())
            return folder;
    }
    return privateCacheBase();
}

// Where the font files and their sets are kept, chosen once per process.
const QString& cacheBase() {
    static const QString base = chooseCacheBase();
    return base;
}

QString uniqueSuffix() {
    return u".tmp"_s + QString::number(QCoreApplication::applicationPid()) + u'-' +
           QString::number(QRandomGenerator::global()->generate(), 16);
}

// A key of the bytes that names their file: quick to compute on every start, as the data is the same
// from run to run; the size keeps two fonts that share a hash apart.
QByteArray contentKey(const QByteArray& data) {
    return QByteArray::number(quint64(qHashBits(data.constData(), size_t(data.size()), 0)), 16) + '-' +
           QByteArray::number(data.size());
}

// Writes the file under its content key; a file already there with that name holds these bytes.
QString writeFontFile(const QString& folder, const QByteArray& key, const QByteArray& data) {
    const QString path = folder + u'/' + QString::fromLatin1(key) + u".ttf"_s;
    QFileInfo existing(path);
    if (existing.exists() && existing.size() == data.size())
        return path;
    makeFolder(folder);
    const QString temp = path + uniqueSuffix();
    QFile file(temp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
        !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        fail("cannot write the font file", temp, reason);
    }
    file.close();
    std::error_code ec;
    std::filesystem::rename(nativePath(temp), nativePath(path), ec);
    if (ec) {
        QFile::remove(temp);
        fail("cannot write the font file", path, reasonOf(ec));
    }
    return path;
}

#ifndef Q_OS_WIN

QByteArray xmlEscaped(const QString& text) {
    return text.toHtmlEscaped().toUtf8();
}

// The key of one font set: the registered files and every fallback file with its size and time, so that
// an updated font package gets a set (and a font cache) of its own.
QByteArray setKey(const QList<QString>& files) {
    QByteArray description;
    for (const QString& file : files) {
        const QFileInfo info(file);
        description += QFile::encodeName(file) + ' ' + QByteArray::number(info.size()) + ' ' +
                       QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
    }
    return contentKey(description);
}

// A folder of links to exactly the set's files. Fontconfig reads a folder from its cache (one mapped file)
// once it has scanned it, where it would parse every font file added one by one on every start. The folder
// is made under a temporary name and renamed, so another process never sees it half made.
QString linkFolder(const QList<QString>& files) {
    const QString folder = cacheBase() + u"/set-"_s + QString::fromLatin1(setKey(files));
    if (QFileInfo(folder).isDir())
        return folder;
    const QString temp = folder + uniqueSuffix();
    makeFolder(temp);
    int index = 0;
    for (const QString& file : files) {
        // Numbered, so that two files of one name in different folders both stay in the set.
        const QString link = temp + u'/' + QString::number(index++) + u'-' + QFileInfo(file).fileName();
        QFile target(file);
        if (!target.link(link)) {
            const QString reason = target.errorString();
            QDir(temp).removeRecursively();
            fail("cannot link the font file", link, reason);
        }
    }
    std::error_code ec;
    std::filesystem::rename(nativePath(temp), nativePath(folder), ec);
    if (ec) {
        QDir(temp).removeRecursively();
        if (!QFileInfo(folder).isDir())
            fail("cannot create the font folder", folder, reasonOf(ec));
    }
    return folder;
}

// A configuration of our own, apart from the process's current one (the widget toolkit adds the same
// family there from resource paths that are no files, which Pango would pick and fail to open), holding
// nothing but the registered and the named fallback files: fallback then chooses among a few dozen faces
// instead of sorting every font of the system. Emoji runs ask for the family "emoji".
FcConfig* buildConfig(const QList<QString>& files) {
    FcConfig* config = FcConfigCreate();
    if (!config)
        throw LayoutError("fontconfig could not be initialised");
    bool cached = false;
    try {
        const QString folder = linkFolder(files);
        const QByteArray xml = "<?xml version=\"1.0\"?><fontconfig><dir>" + xmlEscaped(folder) +
                               "</dir><cachedir>" + xmlEscaped(cacheBase() + u"/fontconfig"_s) +
                               "</cachedir><alias binding=\"same\"><family>emoji</family><prefer>"
                               "<family>Symbola</family></prefer></alias></fontconfig>";
        cached = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.constData()),
                                                FcFalse);
    } catch (const LayoutError&) {
        cached = false; // no writable cache: the files are read one by one below
    }
    if (!cached) {
        for (const QString& file : files) {
            const QByteArray native = QFile::encodeName(file);
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(native.constData()));
        }
    }
    if (!FcConfigBuildFonts(config)) {
        FcConfigDestroy(config);
        throw LayoutError("fontconfig could not load the fonts");
    }
    return config;
}

FcConfig* currentConfig = nullptr;
FcCharSet* currentCoverage = nullptr;

FcCharSet* coverageOf(FcConfig* config) {
    FcCharSet* all = FcCharSetCreate();
    FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
    FcFontSet* apps = FcConfigGetFonts(config, FcSetApplication);
    for (FcFontSet* set : {fonts, apps}) {
        if (!set)
            continue;
        for (int i = 0; i < set->nfont; ++i) {
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch)
                FcCharSetMerge(all, chars, nullptr);
        }
    }
    return all;
}

// Replaces the configuration by one of the registered and fallback files. Called with the lock held.
void rebuildConfig() {
    QList<QString> files = registeredFiles;
    files += fallbackFontFiles();
    FcConfig* config = buildConfig(files);
    FcCharSet* coverage = coverageOf(config);
    // The old configuration and coverage are kept: another thread may be making a font map from them
    // now. They are replaced only when new fonts are registered, about once a run.
    currentConfig = config;
    currentCoverage = coverage;
}

#endif

} // namespace

#ifndef Q_OS_WIN
FcConfig* pdfFontConfig() {
    std::lock_guard lock(registryMutex);
    if (!currentConfig)
        rebuildConfig();
    return currentConfig;
}

const FcCharSet* pdfFontCoverage() {
    std::lock_guard lock(registryMutex);
    if (!currentConfig)
        rebuildConfig();
    return currentCoverage;
}

void makePdfFontsProcessDefault() {
    FcConfigSetCurrent(pdfFontConfig());
}
#endif

void registerFontData(const QList<QByteArray>& fonts) {
    std::lock_guard lock(registryMutex);
    const bool same =
        fonts.size() == lastGiven.size() &&
        std::equal(fonts.begin(), fonts.end(), lastGiven.begin(),
                   [](const QByteArray& a, const QByteArray& b) { return a.constData() == b.constData(); });
    if (same)
        return;
    bool added = false;
    for (const QByteArray& data : fonts) {
        if (data.isEmpty())
            throw LayoutError("empty font data");
        const QByteArray key = contentKey(data);
        if (registeredKeys.contains(key))
            continue;
        registeredFiles.append(writeFontFile(cacheBase(), key, data));
        registeredKeys.append(key);
        added = true;
    }
    lastGiven = fonts;
    if (!added)
        return;
#ifndef Q_OS_WIN
    rebuildConfig();
#endif
    ++generation;
}

int registeredFontGeneration() {
    return generation.load();
}

} // namespace covenly::layout
