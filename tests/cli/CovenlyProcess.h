#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

// Runs the built covenly tool as a real process.
namespace covenly::test {

struct ToolRun {
    int code = -1; // -1 when the process crashed or did not finish
    QByteArray out;
    QString err;

    QString outText() const { return QString::fromUtf8(out); }
};

inline ToolRun runTool(const QStringList& args, const QByteArray& input = {},
                       const QString& workingDir = {}) {
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(COVENLY_TOOL), args);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

inline QString fixture(const QString& name) {
    return QStringLiteral(COVENLY_FIXTURES "/pdf/") + name;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A whole PDF: its header at the start and its end-of-file marker at the end.
inline bool isWholePdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

} // namespace covenly::test
