/*
 * Walks PDF syntax with a single cursor, pos_, that the reading methods share and move forward.
 * The public value() and dictionary() start a recursion at depth 0, in which a dictionary reads
 * each key with name() and each value with value(), and nested containers go one level deeper.
 * Text is returned as the bytes between the start and the final cursor, so nothing is decoded. The
 * tentative reads, keyword() and integer(), put the cursor back when they fail, while the others
 * throw on bad syntax.
 */
#include "pdf/PdfScanner.h"

#include "pdf/PdfError.h"

#include <algorithm>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}

bool isRegular(char c) {
    return !isWhite(c) && !isDelimiter(c);
}

// Deeper nesting than any dictionary a writer produces is taken for damage, not followed.
constexpr int maxDepth = 32;

} // namespace

// An end beyond the data is cut to its size, so the checks against end_ also keep reads inside the
// array.
PdfScanner::PdfScanner(const QByteArray& data, qsizetype pos, qsizetype end)
    : data_(data)
    , pos_(pos)
    , end_(std::min(end, data.size())) {}

// Loops because spaces and comments may alternate. A comment stops before its line break, which
// the next round takes as white space.
void PdfScanner::skipSpace() {
    while (pos_ < end_) {
        if (isWhite(data_[pos_])) {
            ++pos_;
        } else if (data_[pos_] == '%') {
            while (pos_ < end_ && data_[pos_] != '\n' && data_[pos_] != '\r')
                ++pos_;
        } else {
            return;
        }
    }
}

bool PdfScanner::atEnd() {
    skipSpace();
    return pos_ >= end_;
}

QByteArray PdfScanner::word() {
    skipSpace();
    const qsizetype start = pos_;
    while (pos_ < end_ && isRegular(data_[pos_]))
        ++pos_;
    return data_.mid(start, pos_ - start);
}

bool PdfScanner::keyword(const QByteArray& expected) {
    const qsizetype start = pos_;
    if (word() == expected)
        return true;
    pos_ = start;
    return false;
}

// At most 15 digits are accepted, so the conversion cannot overflow a qint64. A sign or a decimal
// point makes it fail, and value() then takes such a number as a plain word.
std::optional<qint64> PdfScanner::integer() {
    const qsizetype start = pos_;
    const QByteArray digits = word();
    const bool ok = !digits.isEmpty() && digits.size() <= 15 &&
                    std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (ok)
        return digits.toLongLong();
    pos_ = start;
    return std::nullopt;
}

QByteArray PdfScanner::name() {
    skipSpace();
    if (pos_ >= end_ || data_[pos_] != '/')
        throw PdfError(u"a name was expected at offset %1"_s.arg(pos_));
    // The slash is stepped over first, because as a delimiter it would end the run at once; thus
    // /Type/Page gives /Type and leaves /Page.
    const qsizetype start = pos_++;
    while (pos_ < end_ && isRegular(data_[pos_]))
        ++pos_;
    return data_.mid(start, pos_ - start);
}

QByteArray PdfScanner::value() {
    return value(0);
}

PdfScanner::Entries PdfScanner::dictionary() {
    return dictionary(0);
}

QByteArray PdfScanner::value(int depth) {
    if (depth > maxDepth)
        throw PdfError(u"objects nested too deeply at offset %1"_s.arg(pos_));
    skipSpace();
    const qsizetype start = pos_;
    if (pos_ >= end_)
        throw PdfError(u"the data ends inside an object"_s);
    const char c = data_[pos_];
    if (c == '/') {
        name();
    } else if (c == '(') {
        // Has to be tested before the single '<', since a hexadecimal string begins with the same
        // character.
        skipLiteralString();
    } else if (at("<<")) {
        dictionary(depth + 1);
    } else if (c == '<') {
        while (pos_ < end_ && data_[pos_] != '>')
            ++pos_;
        expect('>');
    } else if (c == '[') {
        ++pos_;
        while (!atEnd() && data_[pos_] != ']')
            value(depth + 1);
        expect(']');
    } else if (integer()) {
        // Looks ahead for a reference. In "12 0 R" all three words are taken as one value; in "12
        // 0 5" the missing R returns the cursor to just after 12, so 0 becomes the next value.
        const qsizetype afterNumber = pos_;
        if (!(integer() && keyword("R")))
            pos_ = afterNumber;
    } else if (word().isEmpty()) {
        throw PdfError(u"unexpected '%1' at offset %2"_s.arg(QChar::fromLatin1(c)).arg(pos_));
    }
    return data_.mid(start, pos_ - start);
}

PdfScanner::Entries PdfScanner::dictionary(int depth) {
    skipSpace();
    if (!at("<<"))
        throw PdfError(u"a dictionary was expected at offset %1"_s.arg(pos_));
    pos_ += 2;
    Entries entries;
    while (true) {
        skipSpace();
        if (at(">>")) {
            pos_ += 2;
            return entries;
        }
        // At the end of the data name() throws, so an unclosed dictionary cannot loop forever.
        QByteArray key = name();
        entries.append({std::move(key), value(depth)});
    }
}

bool PdfScanner::at(QByteArrayView token) const {
    return pos_ + token.size() <= end_ && QByteArrayView(data_).sliced(pos_, token.size()) == token;
}

void PdfScanner::expect(char c) {
    if (pos_ >= end_ || data_[pos_] != c)
        throw PdfError(u"'%1' was expected at offset %2"_s.arg(QChar::fromLatin1(c)).arg(pos_));
    ++pos_;
}

// Counts parentheses, starting with the opening one: "(a(b)c)" goes 1, 2, 1, 0 and ends at the
// last. The character after a backslash is skipped, so an escaped parenthesis does not count.
void PdfScanner::skipLiteralString() {
    int open = 0;
    while (pos_ < end_) {
        const char c = data_[pos_++];
        if (c == '\\')
            ++pos_;
        else if (c == '(')
            ++open;
        else if (c == ')' && --open == 0)
            return;
    }
    throw PdfError(u"the data ends inside a string"_s);
}

} // namespace covenly
