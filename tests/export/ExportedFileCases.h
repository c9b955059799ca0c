#pragma once

// The targets an exported file may be written to, and what each must look like afterwards. Shared by the
// program's export flow and the covenly tool, which write files by the same rule.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace covenly::test {

enum class ExportTarget { NewFile, RegularFile, LinkToFile, Folder, Fifo };

inline void addExportedFileRows() {
    QTest::addColumn<int>("umask");
    QTest::addColumn<ExportTarget>("target");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("mode"); // of the file that holds the bytes afterwards
    QTest::newRow("new file, umask 022") << 022 << ExportTarget::NewFile << true << 0644;
    QTest::newRow("new file, umask 077") << 077 << ExportTarget::NewFile << true << 0600;
    QTest::newRow("replaced 0640 file keeps its mode") << 022 << ExportTarget::RegularFile << true << 0640;
    QTest::newRow("link written through to its 0640 file") << 022 << ExportTarget::LinkToFile << true << 0640;
    QTest::newRow("folder refused") << 022 << ExportTarget::Folder << false << 0;
    QTest::newRow("FIFO refused") << 022 << ExportTarget::Fifo << false << 0;
}

// The file beside the chosen path that a link points to; it lives in its own folder.
inline QString linkedFile(const QString& folder) {
    return folder + QStringLiteral("/real/contract.pdf");
}

// Makes the target in an empty folder and returns the path the writer is given.
inline QString prepareExportTarget(const QString& folder, ExportTarget target) {
    const QString path = folder + QStringLiteral("/contract.pdf");
    const auto oldFile = [](const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write("old content") != 11) {
            qFatal("cannot write %s", qPrintable(file));
        }
        f.close();
        ::chmod(QFile::encodeName(file).constData(), 0640);
    };
    switch (target) {
    case ExportTarget::NewFile:
        break;
    case ExportTarget::RegularFile:
        oldFile(path);
        break;
    case ExportTarget::LinkToFile:
        QDir(folder).mkdir(QStringLiteral("real"));
        oldFile(linkedFile(folder));
        // Relative, as links made by hand often are: it counts from the link's own folder.
        QFile::link(QStringLiteral("real/contract.pdf"), path);
        break;
    case ExportTarget::Folder:
        QDir(folder).mkdir(QStringLiteral("contract.pdf"));
        break;
    case ExportTarget::Fifo:
        ::mkfifo(QFile::encodeName(path).constData(), 0644);
        break;
    }
    return path;
}

// Checks the folder after the writer ran: a written PDF with the expected mode where the bytes belong,
// the link still a link, a refused target untouched, and no temporary file anywhere.
inline void verifyExportedFile(const QString& folder, ExportTarget target, bool written, int mode) {
    const QString path = folder + QStringLiteral("/contract.pdf");
    const QString holder = target == ExportTarget::LinkToFile ? linkedFile(folder) : path;
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
    switch (target) {
    case ExportTarget::LinkToFile:
        QVERIFY(S_ISLNK(info.st_mode));
        QCOMPARE(QDir(folder + QStringLiteral("/real")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("contract.pdf")});
        break;
    case ExportTarget::Folder:
        QVERIFY(S_ISDIR(info.st_mode));
        QVERIFY(QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        break;
    case ExportTarget::Fifo:
        QVERIFY(S_ISFIFO(info.st_mode));
        break;
    default:
        QVERIFY(S_ISREG(info.st_mode));
    }
    QCOMPARE(
        QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden).size(),
        target == ExportTarget::LinkToFile ? 2 : 1);
    if (!written) {
        return;
    }
    QFile file(holder);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("%PDF-"));
    QCOMPARE(::stat(QFile::encodeName(holder).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 07777), mode);
}

} // namespace covenly::test

Q_DECLARE_METATYPE(covenly::test::ExportTarget)
