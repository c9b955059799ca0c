#pragma once

// PDFs for the preview tests: the sample contract from the real builder, and files made here with the
// platform's PDF writer and qpdf for the cases the builder never produces.

#include "model/SampleContract.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfFontSet.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace covenly::testpdfs {

inline QByteArray samplePdf() {
    static const QByteArray bytes = renderContractPdf(sampleContract(), loadPdfFonts().result());
    return bytes;
}

// The sample with its 40 sections each about a page long: over 30 pages from the real builder.
inline QByteArray longContractPdf() {
    static const QByteArray bytes = [] {
        ContractRecord record = sampleContract();
        record.clauses.clear();
        for (int i = 0; i < 40; ++i) {
            QString body;
            while (body.size() < 4000) {
                body += QStringLiteral("Section %1 sets out what each party delivers and when it is due. ")
                            .arg(i + 1);
            }
            record.clauses.append({QStringLiteral("Section heading %1").arg(i + 1), body});
        }
        return renderContractPdf(record, loadPdfFonts().result());
    }();
    return bytes;
}

// A PDF of `pages` A4 pages, each with its number written on it.
inline QByteArray writtenPdf(int pages) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0) {
                writer.newPage();
            }
            painter.drawText(QPointF(200, 400), QString::number(i + 1));
        }
    }
    return buffer.data();
}

// Runs qpdf on a file made from input and gives the output file's bytes.
inline QByteArray qpdf(const QByteArray& input, const QStringList& arguments) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf"));
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    if (!input.isNull()) {
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly)) {
            return {};
        }
        file.write(input);
    }
    QStringList args = arguments;
    args.replaceInStrings(QStringLiteral("{in}"), in);
    args.replaceInStrings(QStringLiteral("{out}"), out);
    QProcess process;
    process.start(QStringLiteral("qpdf"), args);
    process.waitForFinished(30000);
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

// The sample, readable only with a password.
inline QByteArray encryptedPdf() {
    return qpdf(samplePdf(), {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
                              QStringLiteral("256"), QStringLiteral("--"), QStringLiteral("{in}"),
                              QStringLiteral("{out}")});
}

// A well-formed PDF without pages.
inline QByteArray pagelessPdf() {
    return qpdf({}, {QStringLiteral("--empty"), QStringLiteral("{out}")});
}

// A header followed by nothing a reader can use.
inline QByteArray damagedPdf() {
    QByteArray bytes = samplePdf().left(16);
    bytes += QByteArray(4096, '\x7f');
    return bytes;
}

// The sample with padding after its end, over 64 MiB in all.
inline QByteArray oversizedPdf() {
    return samplePdf() + "\n%" + QByteArray(64 * 1024 * 1024, ' ');
}

} // namespace covenly::testpdfs
