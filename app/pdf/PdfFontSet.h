#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>

namespace covenly {

// The four Public Sans fonts of every PDF, as raw TrueType data.
struct PdfFontSet {
    QByteArray regular;
    QByteArray semiBold;
    QByteArray bold;
    QByteArray extraBold;
};

// Reads the four fonts from the resource tree, in that order. Fails when a read fails.
QFuture<PdfFontSet> loadPdfFonts();

// Reports each script that a document could not print for want of a font, once per run: "no installed
// font has Tamil letters; they print as U+FFFD". By default a warning of the PDF log category; the
// command-line tool prints it on standard error. Called after every document, from the thread that
// built it.
void reportMissingFonts();

// Where reportMissingFonts() sends its messages from now on; an empty function restores the log.
void setMissingFontReporter(std::function<void(const QString& message)> reporter);

} // namespace covenly
