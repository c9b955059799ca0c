/*
 * Path helpers and raw file access that let tests look at the store's files from outside the
 * store. The other paths build on storeFolder(), which Qt derives from the organisation and
 * application names, so useProductNames() has to run before a path is asked for.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace covenly::testing {

void useProductNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("Mailsift"));
}

QString storeFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("covenly"));
}

QString documentFile(const QString& name) {
    return storeFolder() + QLatin1Char('/') + name + QStringLiteral(".json");
}

QByteArray readRaw(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that can't be opened gives the same result as an empty one.
        return {};
    }
    return file.readAll();
}

bool writeRaw(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void clearStoreFolder() {
    QDir folder(storeFolder());
    if (folder.exists()) {
        // This removes the folder itself too, so writeRaw() creates missing parents.
        folder.removeRecursively();
    }
}

QStringList storeFiles() {
    return QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace covenly::testing
