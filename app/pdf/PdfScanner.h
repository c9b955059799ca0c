#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

namespace covenly {

// Reads just enough PDF syntax to take a dictionary apart into its top-level entries: white space and
// comments, numbers and keywords, names, and whole objects stepped over. It is meant for object headers,
// dictionaries and trailers, never for stream data. Malformed syntax throws PdfError naming the offset.
class PdfScanner {
public:
    using Entries = QList<std::pair<QByteArray, QByteArray>>;

    // Reads data from pos up to end; data must outlive the scanner.
    PdfScanner(const QByteArray& data, qsizetype pos, qsizetype end);

    qsizetype pos() const { return pos_; }
    // Skips white space and comments, then tells whether anything is left.
    bool atEnd();
    // A run of regular characters (a number or a keyword), empty when none starts here.
    QByteArray word();
    // Steps over the keyword when it comes next; otherwise stays where it was.
    bool keyword(const QByteArray& expected);
    // A non-negative integer, or nothing (staying where it was).
    std::optional<qint64> integer();
    // A name with its slash.
    QByteArray name();
    // Steps over one object (an indirect reference counts as one) and gives its text.
    QByteArray value();
    // The entries of the dictionary that starts here, in their order, values as written.
    Entries dictionary();

private:
    void skipSpace();
    QByteArray value(int depth);
    Entries dictionary(int depth);
    bool at(QByteArrayView token) const;
    void expect(char c);
    void skipLiteralString();

    const QByteArray& data_;
    qsizetype pos_;
    qsizetype end_;
};

} // namespace covenly
