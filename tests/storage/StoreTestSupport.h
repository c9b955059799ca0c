#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QStandardPaths>
#include <QTest>

#include <exception>

namespace covenly::testing {

// The organisation and application names the host program sets; the store folder hangs below them.
inline void useProductNames() {
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("Mailsift"));
}

// The store folder for "covenly" inside the scratch data folder that run-test.sh sets up.
inline QString storeFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("covenly"));
}

inline QString documentFile(const QString& name) {
    return storeFolder() + QLatin1Char('/') + name + QStringLiteral(".json");
}

// Keeps the event loop running (continuations come back through it) until the future is done.
template <typename T> bool settle(const QFuture<T>& future, int timeoutMs = 20000) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
}

// The message of the failure a finished future carries, or empty when it succeeded.
template <typename T> QString failureOf(QFuture<T> future) {
    try {
        future.waitForFinished();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

inline QByteArray readRaw(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

inline bool writeRaw(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Empties the store folder between test functions.
inline void clearStoreFolder() {
    QDir folder(storeFolder());
    if (folder.exists()) {
        folder.removeRecursively();
    }
}

// The file names in the store folder, sorted.
inline QStringList storeFiles() {
    return QDir(storeFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace covenly::testing
