#include "pdf/PdfInfoUpdate.h"

#include "pdf/PdfError.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>
#include <optional>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString& why) {
    throw PdfError(u"cannot finish the PDF: "_s + why);
}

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

// Reads just enough PDF syntax to take a dictionary apart into its top-level entries. It only ever runs
// over object headers, dictionaries and the trailer, never over stream data.
class Scanner {
public:
    Scanner(const QByteArray& data, qsizetype pos, qsizetype end)
        : data_(data)
        , pos_(pos)
        , end_(std::min(end, data.size())) {}

    qsizetype pos() const { return pos_; }

    void skipSpace() {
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

    bool atEnd() {
        skipSpace();
        return pos_ >= end_;
    }

    // A run of regular characters: a number or a keyword.
    QByteArray word() {
        skipSpace();
        const qsizetype start = pos_;
        while (pos_ < end_ && isRegular(data_[pos_]))
            ++pos_;
        return data_.mid(start, pos_ - start);
    }

    bool keyword(const QByteArray& expected) {
        const qsizetype start = pos_;
        if (word() == expected)
            return true;
        pos_ = start;
        return false;
    }

    std::optional<qint64> integer() {
        const qsizetype start = pos_;
        const QByteArray digits = word();
        const bool ok =
            !digits.isEmpty() && digits.size() <= 15 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (ok)
            return digits.toLongLong();
        pos_ = start;
        return std::nullopt;
    }

    QByteArray name() {
        skipSpace();
        if (pos_ >= end_ || data_[pos_] != '/')
            fail(u"a name was expected at offset %1"_s.arg(pos_));
        const qsizetype start = pos_++;
        while (pos_ < end_ && isRegular(data_[pos_]))
            ++pos_;
        return data_.mid(start, pos_ - start);
    }

    // Steps over one object (an indirect reference counts as one) and gives its text.
    QByteArray value(int depth = 0) {
        if (depth > 32)
            fail(u"objects nested too deeply at offset %1"_s.arg(pos_));
        skipSpace();
        const qsizetype start = pos_;
        if (pos_ >= end_)
            fail(u"the file ends inside an object"_s);
        const char c = data_[pos_];
        if (c == '/') {
            name();
        } else if (c == '(') {
            skipLiteralString();
        } else if (c == '<' && pos_ + 1 < end_ && data_[pos_ + 1] == '<') {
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
            const qsizetype afterNumber = pos_;
            if (!(integer() && keyword("R")))
                pos_ = afterNumber;
        } else if (word().isEmpty()) {
            fail(u"unexpected '%1' at offset %2"_s.arg(QChar::fromLatin1(c)).arg(pos_));
        }
        return data_.mid(start, pos_ - start);
    }

    // The entries of the dictionary that starts here, in their order, values as written.
    QList<std::pair<QByteArray, QByteArray>> dictionary(int depth = 0) {
        skipSpace();
        if (!data_.mid(pos_, 2).startsWith("<<"))
            fail(u"a dictionary was expected at offset %1"_s.arg(pos_));
        pos_ += 2;
        QList<std::pair<QByteArray, QByteArray>> entries;
        while (true) {
            skipSpace();
            if (data_.mid(pos_, 2) == ">>") {
                pos_ += 2;
                return entries;
            }
            QByteArray key = name();
            entries.append({std::move(key), value(depth)});
        }
    }

private:
    void expect(char c) {
        if (pos_ >= end_ || data_[pos_] != c)
            fail(u"'%1' was expected at offset %2"_s.arg(QChar::fromLatin1(c)).arg(pos_));
        ++pos_;
    }

    void skipLiteralString() {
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
        fail(u"the file ends inside a string"_s);
    }

    const QByteArray& data_;
    qsizetype pos_;
    qsizetype end_;
};

struct ObjectRef {
    qint64 number = 0;
    qint64 generation = 0;
};

std::optional<ObjectRef> parseRef(const QByteArray& text) {
    Scanner s(text, 0, text.size());
    const std::optional<qint64> number = s.integer();
    const std::optional<qint64> generation = s.integer();
    if (!number || !generation || !s.keyword("R") || !s.atEnd())
        return std::nullopt;
    return ObjectRef{*number, *generation};
}

struct XrefEntry {
    qint64 offset = 0;
    qint64 generation = 0;
    bool inUse = false;
};

struct Trailer {
    qsizetype xrefOffset = 0;
    qint64 size = 0;
    ObjectRef root;
    std::optional<ObjectRef> info;
    QList<std::pair<QByteArray, QByteArray>> otherEntries;
    std::map<qint64, XrefEntry> entries;
};

// The last cross-reference table and its trailer. A file with earlier sections (/Prev), a stream
// table or encryption is refused: rewriting it from one table would lose objects or garble strings.
Trailer readTrailer(const QByteArray& pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0 || pdf.size() - at > 1024)
        fail(u"no startxref at the end of the file"_s);
    Scanner tail(pdf, at + 9, pdf.size());
    const std::optional<qint64> xrefOffset = tail.integer();
    if (!xrefOffset || *xrefOffset >= at || !pdf.mid(tail.pos()).trimmed().startsWith("%%EOF"))
        fail(u"a broken startxref"_s);

    Trailer trailer;
    trailer.xrefOffset = qsizetype(*xrefOffset);
    Scanner s(pdf, trailer.xrefOffset, at);
    if (!s.keyword("xref"))
        fail(u"no classic cross-reference table at offset %1"_s.arg(*xrefOffset));
    while (!s.keyword("trailer")) {
        const std::optional<qint64> first = s.integer();
        const std::optional<qint64> count = s.integer();
        if (!first || !count || *first + *count > pdf.size())
            fail(u"a broken cross-reference table at offset %1"_s.arg(s.pos()));
        for (qint64 n = *first; n < *first + *count; ++n) {
            const std::optional<qint64> offset = s.integer();
            const std::optional<qint64> generation = s.integer();
            const QByteArray kind = s.word();
            if (!offset || !generation || (kind != "n" && kind != "f"))
                fail(u"a broken cross-reference entry at offset %1"_s.arg(s.pos()));
            trailer.entries[n] = {*offset, *generation, kind == "n"};
        }
    }

    std::optional<qint64> size;
    std::optional<ObjectRef> root;
    for (auto& [key, value] : s.dictionary()) {
        if (key == "/Prev" || key == "/XRefStm" || key == "/Encrypt") {
            fail(u"the trailer has %1"_s.arg(QString::fromLatin1(key)));
        } else if (key == "/Size") {
            size = Scanner(value, 0, value.size()).integer();
        } else if (key == "/Root") {
            root = parseRef(value);
        } else if (key == "/Info") {
            trailer.info = parseRef(value);
        } else if (key != "/ID") { // replaced
            trailer.otherEntries.append({key, value});
        }
    }
    if (!size || !root)
        fail(u"the trailer has no /Size or /Root"_s);
    trailer.size = *size;
    trailer.root = *root;
    if (!trailer.entries.empty() && trailer.entries.rbegin()->first >= trailer.size)
        fail(u"the cross-reference table goes past /Size"_s);
    return trailer;
}

// An object as written in the file: from its "n g obj" to the next object or the table.
struct Span {
    qint64 number = 0;
    qint64 generation = 0;
    qsizetype begin = 0;
    qsizetype end = 0;
};

bool headerAt(const QByteArray& pdf, qsizetype offset, qsizetype limit, qint64 number, qint64 generation) {
    Scanner s(pdf, offset, limit);
    return s.integer() == number && s.integer() == generation && s.keyword("obj");
}

// The objects that stand where the table says, in file order. cairo lists objects it reserved and never
// wrote, at whatever offset its output had reached then; those are left out (a reference to them reads as
// null, as it already did). The catalogue has to be among the written ones.
QList<Span> writtenObjects(const QByteArray& pdf, const Trailer& trailer) {
    QList<Span> spans;
    for (const auto& [number, entry] : trailer.entries) {
        if (number == 0 || !entry.inUse)
            continue;
        if (entry.offset < 0 || entry.offset >= trailer.xrefOffset)
            fail(u"object %1 lies outside the file"_s.arg(number));
        if (headerAt(pdf, qsizetype(entry.offset), trailer.xrefOffset, number, entry.generation))
            spans.append({number, entry.generation, qsizetype(entry.offset), 0});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (qsizetype i = 0; i < spans.size(); ++i) {
        spans[i].end = i + 1 < spans.size() ? spans[i + 1].begin : trailer.xrefOffset;
        if (!pdf.mid(spans[i].begin, spans[i].end - spans[i].begin).trimmed().endsWith("endobj"))
            fail(u"object %1 does not end where the next begins"_s.arg(spans[i].number));
    }
    if (spans.isEmpty() || !pdf.startsWith("%PDF-"))
        fail(u"no PDF header or no objects"_s);
    return spans;
}

// A text string: literal when the text is printable ASCII (or tab, CR, LF), the same in every reader's
// encoding; otherwise UTF-16BE after a byte order mark, in hex. A text that itself starts with U+FEFF
// keeps it as its first character.
QByteArray textString(const QString& text) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x20 && c.unicode() < 0x7f) || c == u'\t' || c == u'\n' || c == u'\r';
    });
    QByteArray out;
    if (ascii) {
        out += '(';
        for (QChar c : text) {
            switch (c.unicode()) {
            case '(':
                out += "\\(";
                break;
            case ')':
                out += "\\)";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += char(c.unicode());
            }
        }
        return out + ')';
    }
    out += "<FEFF";
    for (QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

QByteArray objectHeader(qint64 number, qint64 generation) {
    return QByteArray::number(number) + ' ' + QByteArray::number(generation) + " obj\n";
}

QByteArray dictionaryText(const QList<std::pair<QByteArray, QByteArray>>& entries) {
    QByteArray out = "<< ";
    for (qsizetype i = 0; i < entries.size(); ++i)
        out += (i ? "\n   " : "") + entries[i].first + ' ' + entries[i].second;
    return out + "\n>>\n";
}

// The catalogue with every entry it had except /Lang, then /Lang.
QByteArray catalogWithLanguage(const QByteArray& pdf, const Span& span, const QString& language) {
    Scanner s(pdf, span.begin, span.end);
    s.integer();
    s.integer();
    s.keyword("obj");
    QList<std::pair<QByteArray, QByteArray>> entries = s.dictionary();
    if (!s.keyword("endobj"))
        fail(u"the catalogue is not a plain dictionary"_s);
    const bool isCatalog = std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
        return entry.first == "/Type" && entry.second == "/Catalog";
    });
    if (!isCatalog)
        fail(u"/Root is not a catalogue"_s);
    entries.removeIf([](const auto& entry) { return entry.first == "/Lang"; });
    entries.append({"/Lang", textString(language)});
    return objectHeader(span.number, span.generation) + dictionaryText(entries) + "endobj\n";
}

QByteArray xrefLine(qint64 offset, qint64 generation, char kind) {
    return QByteArray::number(offset).rightJustified(10, '0') + ' ' +
           QByteArray::number(generation).rightJustified(5, '0') + ' ' + kind + " \n";
}

} // namespace

QByteArray withPdfInfo(const QByteArray& pdf, const QList<PdfInfoEntry>& entries, const QString& language) {
    const Trailer trailer = readTrailer(pdf);
    const QList<Span> spans = writtenObjects(pdf, trailer);
    const auto root = std::find_if(spans.begin(), spans.end(), [&](const Span& span) {
        return span.number == trailer.root.number && span.generation == trailer.root.generation;
    });
    if (root == spans.end())
        fail(u"the catalogue is not in the cross-reference table"_s);
    // The new information takes the old one's number, so no stale copy stays in the file.
    const ObjectRef info = trailer.info ? *trailer.info : ObjectRef{trailer.size, 0};
    if (info.number == root->number || info.number <= 0)
        fail(u"/Info names the catalogue or no object"_s);
    const qint64 size = std::max(trailer.size, info.number + 1);

    QByteArray out = pdf.left(spans.front().begin);
    std::map<qint64, qsizetype> offsets;
    for (const Span& span : spans) {
        if (span.number == info.number)
            continue;
        offsets[span.number] = out.size();
        if (span.number == root->number)
            out += catalogWithLanguage(pdf, span, language);
        else
            out += pdf.mid(span.begin, span.end - span.begin);
    }
    // The identifier follows the content, not the information, so two files of the same content built
    // at different times share it.
    const QByteArray id = QCryptographicHash::hash(out, QCryptographicHash::Md5).toHex().toUpper();

    QList<std::pair<QByteArray, QByteArray>> infoEntries;
    for (const PdfInfoEntry& entry : entries)
        infoEntries.append({'/' + entry.key, textString(entry.text)});
    offsets[info.number] = out.size();
    out += objectHeader(info.number, info.generation) + dictionaryText(infoEntries) + "endobj\n";

    const qsizetype xrefOffset = out.size();
    out += "xref\n0 " + QByteArray::number(size) + '\n';
    // Free entries form a chain from object 0, each naming the next free number.
    QList<qint64> freeNumbers;
    for (qint64 n = 1; n < size; ++n)
        if (!offsets.count(n))
            freeNumbers.append(n);
    out += xrefLine(freeNumbers.value(0, 0), 65535, 'f');
    qsizetype nextFree = 1;
    for (qint64 n = 1; n < size; ++n) {
        if (offsets.count(n)) {
            const qint64 generation = n == info.number ? info.generation : trailer.entries.at(n).generation;
            out += xrefLine(offsets[n], generation, 'n');
        } else {
            const auto listed = trailer.entries.find(n);
            out += xrefLine(freeNumbers.value(nextFree++, 0),
                            listed == trailer.entries.end() ? 0 : listed->second.generation, 'f');
        }
    }

    QList<std::pair<QByteArray, QByteArray>> trailerEntries{
        {"/Size", QByteArray::number(size)},
        {"/Root",
         QByteArray::number(trailer.root.number) + ' ' + QByteArray::number(trailer.root.generation) + " R"},
        {"/Info", QByteArray::number(info.number) + ' ' + QByteArray::number(info.generation) + " R"},
        {"/ID", "[<" + id + "><" + id + ">]"}};
    trailerEntries += trailer.otherEntries;
    out += "trailer\n" + dictionaryText(trailerEntries) + "startxref\n" + QByteArray::number(xrefOffset) +
           "\n%%EOF\n";
    return out;
}

} // namespace covenly
