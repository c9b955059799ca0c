#pragma once

#include "support/ManualClock.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <QTest>

#include <exception>

namespace covenly::testing {

// The organisation and application names the host program sets; the store folder hangs below them.
void useProductNames();

// The store folder for "covenly" inside the scratch data folder that run-test.sh sets up.
QString storeFolder();
QString documentFile(const QString& name);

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

QByteArray readRaw(const QString& path);
bool writeRaw(const QString& path, const QByteArray& bytes);

// Empties the store folder between test functions.
void clearStoreFolder();

// The file names in the store folder, sorted.
QStringList storeFiles();

} // namespace covenly::testing
