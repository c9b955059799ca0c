#include "pdf/PdfInfoUpdate.h"

#include "pdf/CffCompaction.h"
#include "pdf/PdfError.h"
#include "pdf/PdfScanner.h"
#include "pdf/SimpleFontMerge.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>
#include <optional>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// The rewrite's own findings; withPdfInfo puts them under one heading.
[[noreturn]] void fail(const QString& why) {
    throw PdfError(why);
}

struct ObjectRef {
    qint64 number = 0;
    qint64 generation = 0;
};

std::optional<ObjectRef> parseRef(const QByteArray& text) {
    PdfScanner s(text, 0, text.size());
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
    PdfScanner::Entries otherEntries;
    std::map<qint64, XrefEntry> entries;
};

// Where the last cross-reference section starts, and where the startxref keyword naming it stands.
struct StartXref {
    qsizetype section = 0;
    qsizetype keyword = 0;
};

StartXref findStartXref(const QByteArray& pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0 || pdf.size() - at > 1024)
        fail(u"no startxref at the end of the file"_s);
    PdfScanner tail(pdf, at + 9, pdf.size());
    const std::optional<qint64> xrefOffset = tail.integer();
    if (!xrefOffset || *xrefOffset >= at || !pdf.mid(tail.pos()).trimmed().startsWith("%%EOF"))
        fail(u"a broken startxref"_s);
    return {qsizetype(*xrefOffset), at};
}

bool isClassicTable(const QByteArray& pdf, const StartXref& start) {
    return PdfScanner(pdf, start.section, start.keyword).keyword("xref");
}

// The last cross-reference table and its trailer. A file with earlier sections (/Prev), a stream
// table or encryption is refused: rewriting it from one table would lose objects or garble strings.
Trailer readTrailer(const QByteArray& pdf, const StartXref& start) {
    Trailer trailer;
    trailer.xrefOffset = start.section;
    PdfScanner s(pdf, trailer.xrefOffset, start.keyword);
    if (!s.keyword("xref"))
        fail(u"no classic cross-reference table at offset %1"_s.arg(start.section));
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
            size = PdfScanner(value, 0, value.size()).integer();
        } else if (key == "/Root") {
            root = parseRef(value);
        } else if (key == "/Info") {
            trailer.info = parseRef(value);
        } else if (key != "/ID") { // replaced
            trailer.otherEntries.append({key, value});
        }
    }
    // Every object takes bytes of the file, so a larger /Size is damage, not a table to build.
    if (!size || !root || *size > pdf.size())
        fail(u"the trailer has no /Size or /Root, or a /Size past the file"_s);
    if (trailer.info && trailer.info->number >= *size)
        fail(u"/Info names an object past /Size"_s);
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
    PdfScanner s(pdf, offset, limit);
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
            const char ch = char(c.unicode());
            const char* named = ch == '\t' ? "\\t" : ch == '\n' ? "\\n" : ch == '\r' ? "\\r" : nullptr;
            if (named) {
                out += named;
                continue;
            }
            if (ch == '(' || ch == ')' || ch == '\\')
                out += '\\';
            out += ch;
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

QByteArray dictionaryText(const PdfScanner::Entries& entries) {
    QByteArray out = "<< ";
    for (qsizetype i = 0; i < entries.size(); ++i)
        out += (i ? "\n   " : "") + entries[i].first + ' ' + entries[i].second;
    return out + "\n>>\n";
}

// The entries of an object that is a plain dictionary; nothing for any other object (a stream too).
std::optional<PdfScanner::Entries> plainDictionary(const QByteArray& pdf, const Span& span) {
    PdfScanner s(pdf, span.begin, span.end);
    s.integer();
    s.integer();
    s.keyword("obj");
    PdfScanner::Entries entries = s.dictionary();
    if (!s.keyword("endobj"))
        return std::nullopt;
    return entries;
}

std::optional<QByteArray> entryValue(const PdfScanner::Entries& entries, const QByteArray& key) {
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& candidate) { return candidate.first == key; });
    return entry == entries.end() ? std::nullopt : std::optional<QByteArray>(entry->second);
}

// The entries with `key` set to `value`, at the end, so that finishing a finished file changes nothing.
void setEntry(PdfScanner::Entries& entries, const QByteArray& key, const QByteArray& value) {
    entries.removeIf([&](const auto& entry) { return entry.first == key; });
    entries.append({key, value});
}

QByteArray objectText(const Span& span, const PdfScanner::Entries& entries) {
    return objectHeader(span.number, span.generation) + dictionaryText(entries) + "endobj\n";
}

// The catalogue with the document's language, and a viewer's title bar showing the document's title
// rather than its file name.
QByteArray finishedCatalog(const QByteArray& pdf, const Span& span, const QString& language) {
    std::optional<PdfScanner::Entries> entries = plainDictionary(pdf, span);
    if (!entries)
        fail(u"the catalogue is not a plain dictionary"_s);
    if (entryValue(*entries, "/Type") != "/Catalog")
        fail(u"/Root is not a catalogue"_s);
    setEntry(*entries, "/Lang", textString(language));
    setEntry(*entries, "/ViewerPreferences", "<< /DisplayDocTitle true >>");
    return objectText(span, *entries);
}

// What a link does, in words for a reader who cannot follow it by sight: the address a mailto link
// writes to, or the address it opens. Literal strings only (what the documents write); their escapes
// stay valid inside the new string.
std::optional<QByteArray> linkDescription(const PdfScanner::Entries& link) {
    const std::optional<QByteArray> action = entryValue(link, "/A");
    if (!action || !action->startsWith("<<"))
        return std::nullopt;
    PdfScanner s(*action, 0, action->size());
    const std::optional<QByteArray> uri = entryValue(s.dictionary(), "/URI");
    if (!uri || !uri->startsWith('(') || !uri->endsWith(')'))
        return std::nullopt;
    const QByteArray address = uri->mid(1, uri->size() - 2);
    return address.startsWith("mailto:") ? "(E-mail " + address.mid(7) + ')' : "(Open " + address + ')';
}

// Link annotations printed with their page (the print flag) and described; pages with annotations
// visiting them in the order of the page's structure. Nothing for every other object, which is copied
// as written.
std::optional<QByteArray> finishedAnnotationOrPage(const QByteArray& pdf, const Span& span) {
    // cairo opens these dictionaries with their /Type: only the object's first line is looked at.
    const QByteArray head =
        QByteArray::fromRawData(pdf.constData() + span.begin, std::min<qsizetype>(span.end - span.begin, 64));
    const bool annotation = head.contains("/Type /Annot");
    const qsizetype page = head.indexOf("/Type /Page");
    if (!annotation && (page < 0 || head.mid(page + 11, 1) == "s"))
        return std::nullopt;
    std::optional<PdfScanner::Entries> entries = plainDictionary(pdf, span);
    if (!entries)
        return std::nullopt;
    if (annotation) {
        if (entryValue(*entries, "/Subtype") != "/Link")
            return std::nullopt;
        setEntry(*entries, "/F", "4");
        if (const std::optional<QByteArray> description = linkDescription(*entries))
            setEntry(*entries, "/Contents", *description);
        return objectText(span, *entries);
    }
    if (!entryValue(*entries, "/Annots"))
        return std::nullopt;
    setEntry(*entries, "/Tabs", "/S");
    return objectText(span, *entries);
}

QByteArray xrefLine(qint64 offset, qint64 generation, char kind) {
    return QByteArray::number(offset).rightJustified(10, '0') + ' ' +
           QByteArray::number(generation).rightJustified(5, '0') + ' ' + kind + " \n";
}

QByteArray objectRefText(const ObjectRef& ref) {
    return QByteArray::number(ref.number) + ' ' + QByteArray::number(ref.generation) + " R";
}

QByteArray infoDictionary(const QList<PdfInfoEntry>& entries) {
    PdfScanner::Entries infoEntries;
    for (const PdfInfoEntry& entry : entries)
        infoEntries.append({'/' + entry.key, textString(entry.text)});
    return dictionaryText(infoEntries);
}

// The CFF font programs written anew, by object number; the objects that held their lengths map to
// nothing, as the new streams give their lengths directly.
std::map<qint64, QByteArray> compactedFontPrograms(const QByteArray& pdf, const QList<Span>& spans) {
    std::map<qint64, const Span*> byNumber;
    for (const Span& span : spans)
        byNumber[span.number] = &span;
    const auto lengthOf = [&](qint64 number) -> std::optional<qint64> {
        const auto found = byNumber.find(number);
        if (found == byNumber.end())
            return std::nullopt;
        PdfScanner s(pdf, found->second->begin, found->second->end);
        s.integer();
        s.integer();
        const std::optional<qint64> length = s.keyword("obj") ? s.integer() : std::nullopt;
        return length && s.keyword("endobj") && s.atEnd() ? length : std::nullopt;
    };
    std::map<qint64, QByteArray> programs;
    for (const Span& span : spans) {
        // The subtype stands in the dictionary, before the stream data.
        const QByteArrayView head =
            QByteArrayView(pdf).sliced(span.begin, std::min<qsizetype>(span.end - span.begin, 512));
        if (!head.contains("/CIDFontType0C") && !head.contains("/Type1C"))
            continue;
        std::optional<CompactedFontProgram> program =
            compactedFontProgram(pdf.mid(span.begin, span.end - span.begin), lengthOf);
        if (!program)
            continue;
        programs[span.number] = std::move(program->object);
        if (program->unusedLength)
            programs[*program->unusedLength] = QByteArray();
    }
    return programs;
}

QByteArray rewrite(const QByteArray& pdf, const StartXref& start, const QList<PdfInfoEntry>& entries,
                   const QString& language) {
    const Trailer trailer = readTrailer(pdf, start);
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

    std::map<qint64, QByteArray> fontPrograms = compactedFontPrograms(pdf, spans);
    QList<PdfObjectSpan> objectSpans;
    for (const Span& span : spans)
        objectSpans.append({span.number, span.begin, span.end});
    // The two passes touch different objects (CFF programs, TrueType fonts and content); should they
    // ever meet, the fonts stay as cairo wrote them.
    const std::map<qint64, QByteArray> joinedFonts = mergedSimpleFonts(pdf, objectSpans);
    if (std::none_of(joinedFonts.begin(), joinedFonts.end(),
                     [&](const auto& entry) { return fontPrograms.count(entry.first); }))
        fontPrograms.insert(joinedFonts.begin(), joinedFonts.end());
    QByteArray out = pdf.left(spans.front().begin);
    std::map<qint64, qsizetype> offsets;
    for (const Span& span : spans) {
        const auto replaced = fontPrograms.find(span.number);
        if (span.number == info.number || (replaced != fontPrograms.end() && replaced->second.isEmpty()))
            continue;
        offsets[span.number] = out.size();
        if (span.number == root->number)
            out += finishedCatalog(pdf, span, language);
        else if (replaced != fontPrograms.end())
            out += replaced->second;
        else if (const std::optional<QByteArray> finished = finishedAnnotationOrPage(pdf, span))
            out += *finished;
        else
            out += pdf.mid(span.begin, span.end - span.begin);
    }
    // The identifier follows the content, not the information, so two files of the same content built
    // at different times share it.
    const QByteArray id = QCryptographicHash::hash(out, QCryptographicHash::Md5).toHex().toUpper();

    offsets[info.number] = out.size();
    out += objectHeader(info.number, info.generation) + infoDictionary(entries) + "endobj\n";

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

    PdfScanner::Entries trailerEntries{{"/Size", QByteArray::number(size)},
                                       {"/Root", objectRefText(trailer.root)},
                                       {"/Info", objectRefText(info)},
                                       {"/ID", "[<" + id + "><" + id + ">]"}};
    trailerEntries += trailer.otherEntries;
    out += "trailer\n" + dictionaryText(trailerEntries) + "startxref\n" + QByteArray::number(xrefOffset) +
           "\n%%EOF\n";
    return out;
}

// A file whose last cross-reference section is a stream, as PDF 1.5 writers make them (newer cairo
// releases among them), with most objects packed into compressed object streams. Its objects cannot be
// copied one by one, so the information is appended as an update: a new information object and a
// cross-reference stream of its own, naming the file's as the one before it. The catalogue is packed
// too and stays as it is, without a language. Everything before the update is kept byte for byte.
QByteArray appendUpdate(const QByteArray& pdf, const StartXref& start, const QList<PdfInfoEntry>& entries) {
    PdfScanner s(pdf, start.section, start.keyword);
    const std::optional<qint64> number = s.integer();
    const std::optional<qint64> generation = s.integer();
    if (!number || !generation || !s.keyword("obj"))
        fail(u"no cross-reference table or stream at offset %1"_s.arg(start.section));
    std::optional<qint64> size;
    std::optional<ObjectRef> root;
    std::optional<ObjectRef> lastInfo;
    bool isXref = false;
    for (const auto& [key, value] : s.dictionary()) {
        if (key == "/Type") {
            isXref = value == "/XRef";
        } else if (key == "/Encrypt") {
            fail(u"the file is encrypted"_s);
        } else if (key == "/Size") {
            size = PdfScanner(value, 0, value.size()).integer();
        } else if (key == "/Root") {
            root = parseRef(value);
        } else if (key == "/Info") {
            lastInfo = parseRef(value);
        }
    }
    if (!isXref || !s.keyword("stream"))
        fail(u"the section at offset %1 is not a cross-reference stream"_s.arg(start.section));
    if (!size || !root || *size > pdf.size() || !pdf.startsWith("%PDF-"))
        fail(u"the cross-reference stream has no /Size or /Root, or a /Size past the file"_s);
    // The same information again changes nothing: an update made with it is the file's last.
    if (lastInfo) {
        const QByteArray same =
            objectHeader(lastInfo->number, lastInfo->generation) + infoDictionary(entries) + "endobj\n";
        if (start.section >= same.size() && pdf.sliced(start.section - same.size(), same.size()) == same)
            return pdf;
    }

    const ObjectRef info{*size, 0};
    const ObjectRef xref{*size + 1, 0};
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    // The content the update leaves as it is names the file, as the rewrite's identifier does.
    const QByteArray id = QCryptographicHash::hash(pdf, QCryptographicHash::Md5).toHex().toUpper();
    const qsizetype infoOffset = out.size();
    out += objectHeader(info.number, info.generation) + infoDictionary(entries) + "endobj\n";

    // One entry per object of the update, each a type (1: in use, at an offset), a 4-byte offset and a
    // generation, big-endian; the stream's own entry included.
    const qsizetype xrefOffset = out.size();
    QByteArray table;
    for (const qsizetype offset : {infoOffset, xrefOffset}) {
        table += char(1);
        for (int shift = 24; shift >= 0; shift -= 8)
            table += char((quint64(offset) >> shift) & 0xff);
        table += char(0);
    }
    const PdfScanner::Entries xrefEntries{{"/Type", "/XRef"},
                                          {"/Size", QByteArray::number(xref.number + 1)},
                                          {"/Index", "[" + QByteArray::number(info.number) + " 2]"},
                                          {"/W", "[1 4 1]"},
                                          {"/Root", objectRefText(*root)},
                                          {"/Info", objectRefText(info)},
                                          {"/ID", "[<" + id + "><" + id + ">]"},
                                          {"/Prev", QByteArray::number(start.section)},
                                          {"/Length", QByteArray::number(table.size())}};
    out += objectHeader(xref.number, xref.generation) + dictionaryText(xrefEntries) + "stream\n" + table +
           "\nendstream\nendobj\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return out;
}

} // namespace

QByteArray withPdfInfo(const QByteArray& pdf, const QList<PdfInfoEntry>& entries, const QString& language) {
    try {
        const StartXref start = findStartXref(pdf);
        if (!isClassicTable(pdf, start))
            return appendUpdate(pdf, start, entries);
        return rewrite(pdf, start, entries, language);
    } catch (const PdfError& e) {
        throw PdfError(u"cannot finish the PDF: "_s + e.message());
    }
}

} // namespace covenly
