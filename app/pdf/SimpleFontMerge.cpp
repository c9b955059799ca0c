#include "pdf/SimpleFontMerge.h"

#include "pdf/Flate.h"
#include "pdf/PdfError.h"
#include "pdf/PdfScanner.h"
#include "pdf/TrueTypeMerge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace covenly {

namespace {

// Thrown when the file is not as cairo writes it; the merge then gives nothing at all.
struct Unexpected {};

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool isDelimiter(char c) {
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' ||
           c == '/' || c == '%';
}
bool isRegular(char c) {
    return !isSpace(c) && !isDelimiter(c);
}
bool isInteger(QByteArrayView word) {
    return !word.isEmpty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One token of PDF syntax, as it stands in the text.
struct Token {
    enum Kind { Word, Name, String, HexString, Open, Close } kind = Word;
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The next token of data[i, end) after i, i moved past it: a word, a name, a string or a bracket of
// an array or dictionary. False at the end.
bool nextToken(const QByteArray& data, qsizetype& i, qsizetype end, Token& token) {
    while (i < end) {
        const char c = data[i];
        const qsizetype start = i;
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == '%') {
            while (i < end && data[i] != '\n' && data[i] != '\r')
                ++i;
            continue;
        }
        if (c == '(') {
            ++i;
            int depth = 1;
            while (i < end && depth > 0) {
                if (data[i] == '\\')
                    ++i;
                else if (data[i] == '(')
                    ++depth;
                else if (data[i] == ')')
                    --depth;
                ++i;
            }
            if (depth > 0)
                throw Unexpected{};
            token = {Token::String, start, i};
        } else if ((c == '<' || c == '>') && i + 1 < end && data[i + 1] == c) {
            i += 2;
            token = {c == '<' ? Token::Open : Token::Close, start, i};
        } else if (c == '<') {
            while (i < end && data[i] != '>')
                ++i;
            if (i == end)
                throw Unexpected{};
            token = {Token::HexString, start, ++i};
        } else if (c == '[' || c == '{') {
            token = {Token::Open, start, ++i};
        } else if (c == ']' || c == '}') {
            token = {Token::Close, start, ++i};
        } else if (c == '/' || isRegular(c)) {
            ++i;
            while (i < end && isRegular(data[i]))
                ++i;
            token = {c == '/' ? Token::Name : Token::Word, start, i};
        } else {
            throw Unexpected{}; // a stray ')' or '>'
        }
        return true;
    }
    return false;
}

// The tokens of data[begin, end).
QList<Token> tokens(const QByteArray& data, qsizetype begin, qsizetype end) {
    QList<Token> out;
    Token token;
    while (nextToken(data, begin, end, token))
        out.append(token);
    return out;
}

QByteArrayView textOf(const QByteArray& data, const Token& token) {
    return QByteArrayView(data).sliced(token.begin, token.end - token.begin);
}

// The bytes a literal or hex string stands for, appended to `out`.
void appendStringBytes(QByteArrayView text, Token::Kind kind, std::string& out) {
    if (kind == Token::HexString) {
        QByteArray digits;
        for (char c : text.sliced(1, text.size() - 2))
            if (!isSpace(c))
                digits += c;
        if (digits.size() % 2)
            digits += '0';
        const QByteArray bytes = QByteArray::fromHex(digits);
        if (bytes.toHex() != digits.toLower())
            throw Unexpected{};
        out.append(bytes.constData(), size_t(bytes.size()));
        return;
    }
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') { // an end of line in a string reads as one line feed
            if (i + 2 < text.size() && text[i + 1] == '\n')
                ++i;
            out += '\n';
            continue;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        c = text[++i];
        if (c >= '0' && c <= '7') {
            int value = 0;
            for (int k = 0; k < 3 && i + 1 < text.size() && text[i] >= '0' && text[i] <= '7'; ++k)
                value = value * 8 + (text[i++] - '0');
            --i;
            out += char(value & 0xff);
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 2 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            const char* from = "nrtbf";
            const char* to = "\n\r\t\b\f";
            const char* named = std::strchr(from, c);
            out += named ? to[named - from] : c;
        }
    }
}

// `text` with every indirect reference to a key of `targets` naming its value instead.
QByteArray redirected(const QByteArray& text, const std::map<qint64, qint64>& targets) {
    const QList<Token> found = tokens(text, 0, text.size());
    QByteArray out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 2 < found.size(); ++i) {
        const QByteArrayView number = textOf(text, found[i]);
        if (found[i].kind != Token::Word || !isInteger(number) || found[i + 1].kind != Token::Word ||
            textOf(text, found[i + 1]) != "0" || found[i + 2].kind != Token::Word ||
            textOf(text, found[i + 2]) != "R")
            continue;
        const auto target = targets.find(number.toLongLong());
        if (target == targets.end())
            continue;
        out += text.mid(copied, found[i].begin - copied) + QByteArray::number(target->second);
        copied = found[i].end;
    }
    return out + text.mid(copied);
}

std::optional<qint64> refNumber(const QByteArray& value) {
    PdfScanner s(value, 0, value.size());
    const std::optional<qint64> number = s.integer();
    if (!number || s.integer() != 0 || !s.keyword("R") || !s.atEnd())
        return std::nullopt;
    return number;
}

// An object of the file read as far as the merge needs: its dictionary and where its stream data is.
struct Object {
    const PdfObjectSpan* span = nullptr;
    qint64 generation = 0;
    PdfScanner::Entries dict;
    bool isDict = false;
    qsizetype headerEnd = 0; // where the text the references are looked for in ends
    std::optional<qsizetype> streamKeyword;
    std::set<qint64> references;

    std::optional<QByteArray> value(QByteArrayView key) const {
        for (const auto& [k, v] : dict)
            if (k == key)
                return v;
        return std::nullopt;
    }
    bool has(QByteArrayView key, QByteArrayView expected) const { return value(key) == expected; }
    std::optional<qint64> ref(QByteArrayView key) const {
        const std::optional<QByteArray> v = value(key);
        return v ? refNumber(*v) : std::nullopt;
    }
};

class Merger {
public:
    Merger(const QByteArray& pdf, const QList<PdfObjectSpan>& spans)
        : pdf_(pdf) {
        for (const PdfObjectSpan& span : spans)
            objects_[span.number] = read(span);
    }

    std::map<qint64, QByteArray> run();

private:
    // A string shown in a content stream: the font it is shown in (an index of fontNames_), where it
    // lies in the stream's data and its codes in codes_. Kept small: a page shows thousands.
    struct ShownString {
        qint32 font = 0;
        quint32 begin = 0;
        quint32 end = 0;
        quint32 codesBegin = 0;
        quint32 codesEnd = 0;
    };
    struct Face {
        qint64 simple = 0;
        qint64 composite = 0;
        QByteArray resourceName;
        std::array<int, 256> cids; // the CID of each one-byte code shown, or -1
        std::map<qint64, QByteArray> objects;
        std::set<qint64> dropped;
    };

    Object read(const PdfObjectSpan& span) const;
    const Object* object(std::optional<qint64> number) const {
        const auto found = number ? objects_.find(*number) : objects_.end();
        return found == objects_.end() ? nullptr : &found->second;
    }
    std::optional<QByteArray> streamData(const Object& object, std::optional<qint64>* lengthObject) const;
    QByteArray streamObject(const Object& object, const QByteArray& data,
                            const QList<std::pair<QByteArray, QByteArray>>& changed) const;
    void readContent(const Object& stream);
    std::map<QByteArray, std::set<qint64>> fontResources() const;
    std::optional<Face> join(qint64 simple, qint64 composite, const QByteArray& name) const;
    bool onlyReferencedFrom(qint64 number, const std::set<qint64>& from) const;

    const QByteArray& pdf_;
    std::map<qint64, Object> objects_;
    std::vector<ShownString> shown_; // in the order of the content streams and within each
    std::string codes_;
    std::vector<Token> operands_;
    QList<QByteArray> fontNames_;                  // every font resource name content shows text in
    std::map<QByteArray, int> fontIndex_;          // the index of each in fontNames_
    std::vector<std::array<bool, 256>> usedCodes_; // which codes each shows
    // Each content stream's data, inflated once, the object holding its length if any and its strings
    // (shown_[firstShown, endShown)).
    struct Content {
        QByteArray data;
        std::optional<qint64> lengthObject;
        size_t firstShown = 0;
        size_t endShown = 0;
    };
    std::map<qint64, Content> contents_;
};

Object Merger::read(const PdfObjectSpan& span) const {
    Object object;
    object.span = &span;
    object.headerEnd = span.end;
    try {
        PdfScanner s(pdf_, span.begin, span.end);
        s.integer();
        object.generation = s.integer().value_or(0);
        s.keyword("obj");
        if (!s.atEnd() && pdf_.mid(s.pos(), 2) == "<<") {
            object.dict = s.dictionary();
            object.isDict = true;
            const qsizetype afterDict = s.pos();
            if (s.keyword("stream")) {
                object.streamKeyword = afterDict;
                object.headerEnd = afterDict;
            }
        }
    } catch (const PdfError&) {
        throw Unexpected{};
    }
    const QList<Token> found = tokens(pdf_, span.begin, object.headerEnd);
    for (qsizetype i = 0; i + 2 < found.size(); ++i)
        if (textOf(pdf_, found[i + 2]) == "R" && found[i].kind == Token::Word &&
            isInteger(textOf(pdf_, found[i])))
            object.references.insert(textOf(pdf_, found[i]).toLongLong());
    return object;
}

std::optional<QByteArray> Merger::streamData(const Object& stream,
                                             std::optional<qint64>* lengthObject) const {
    if (!stream.streamKeyword || !stream.has("/Filter", "/FlateDecode") || stream.value("/DecodeParms"))
        return std::nullopt;
    const std::optional<QByteArray> lengthText = stream.value("/Length");
    if (!lengthText)
        return std::nullopt;
    std::optional<qint64> length = PdfScanner(*lengthText, 0, lengthText->size()).integer();
    if (const std::optional<qint64> ref = refNumber(*lengthText)) {
        const Object* held = object(ref);
        if (!held)
            return std::nullopt;
        PdfScanner s(pdf_, held->span->begin, held->span->end);
        s.integer();
        s.integer();
        length = s.keyword("obj") ? s.integer() : std::nullopt;
        if (!s.keyword("endobj") || !s.atEnd())
            return std::nullopt;
        *lengthObject = ref;
    } else if (lengthText->trimmed() != QByteArray::number(length.value_or(-1))) {
        return std::nullopt;
    }
    PdfScanner s(pdf_, *stream.streamKeyword, stream.span->end);
    s.keyword("stream");
    qsizetype begin = s.pos();
    if (pdf_.mid(begin, 2) == "\r\n")
        begin += 2;
    else if (pdf_.mid(begin, 1) == "\n")
        begin += 1;
    else
        return std::nullopt;
    if (!length || begin + *length > stream.span->end)
        return std::nullopt;
    PdfScanner tail(pdf_, begin + *length, stream.span->end);
    if (!tail.keyword("endstream") || !tail.keyword("endobj") || !tail.atEnd())
        return std::nullopt;
    return inflated(QByteArrayView(pdf_).sliced(begin, *length));
}

// The stream object written anew around `data` (compressed here), its entries as they were but those
// in `changed` and a direct /Length.
QByteArray Merger::streamObject(const Object& object, const QByteArray& data,
                                const QList<std::pair<QByteArray, QByteArray>>& changed) const {
    const QByteArray compressed = deflated(data, FlateLevel::Default);
    QByteArray out =
        QByteArray::number(object.span->number) + ' ' + QByteArray::number(object.generation) + " obj\n<<";
    for (const auto& [key, value] : object.dict) {
        const auto replaced = std::find_if(changed.begin(), changed.end(),
                                           [&name = key](const auto& c) { return c.first == name; });
        out += ' ' + key + ' ' +
               (key == "/Length"            ? QByteArray::number(compressed.size())
                : replaced != changed.end() ? replaced->second
                                            : value);
    }
    return out + " >>\nstream\n" + compressed + "\nendstream\nendobj\n";
}

// Notes every text shown in a content stream with the font it is shown in; a font set by a caller (a
// form drawn before any Tf), inline images and word spacing are more than this merge reads.
void Merger::readContent(const Object& stream) {
    std::optional<qint64> lengthObject;
    std::optional<QByteArray> data = streamData(stream, &lengthObject);
    if (!data)
        throw Unexpected{};
    const size_t firstShown = shown_.size();
    int font = -1;
    QList<int> saved;
    std::vector<Token>& operands = operands_; // the current operator's, kept from stream to stream
    operands.clear();
    const auto arg = [&](qsizetype k) -> const Token& { return operands[size_t(k)]; };
    Token token;
    for (qsizetype at = 0; nextToken(*data, at, data->size(), token);) {
        const QByteArrayView word = textOf(*data, token);
        const bool isOperator = token.kind == Token::Word && !(word[0] >= '0' && word[0] <= '9') &&
                                word[0] != '-' && word[0] != '+' && word[0] != '.' && word != "true" &&
                                word != "false" && word != "null";
        if (!isOperator) {
            operands.push_back(token);
            continue;
        }
        const qsizetype argCount = qsizetype(operands.size());
        if (word == "q") {
            saved.append(font);
        } else if (word == "Q") {
            if (saved.isEmpty())
                throw Unexpected{};
            font = saved.takeLast();
        } else if (word == "Tf") {
            if (argCount != 2 || arg(0).kind != Token::Name)
                throw Unexpected{};
            const auto [name, added] =
                fontIndex_.try_emplace(textOf(*data, arg(0)).toByteArray(), int(fontNames_.size()));
            if (added) {
                fontNames_.append(name->first);
                usedCodes_.push_back({});
            }
            font = name->second;
        } else if (word == "Tj" || word == "'" || word == "TJ") {
            if (font < 0)
                throw Unexpected{};
            std::array<bool, 256>& used = usedCodes_[size_t(font)];
            for (qsizetype k = 0; k < argCount; ++k) {
                const Token& string = arg(k);
                if (string.kind != Token::String && string.kind != Token::HexString)
                    continue;
                const size_t codesBegin = codes_.size();
                appendStringBytes(textOf(*data, string), string.kind, codes_);
                for (size_t c = codesBegin; c < codes_.size(); ++c)
                    used[uchar(codes_[c])] = true;
                if (codes_.size() > std::numeric_limits<quint32>::max())
                    throw Unexpected{};
                shown_.push_back({font, quint32(string.begin), quint32(string.end), quint32(codesBegin),
                                  quint32(codes_.size())});
            }
        } else if (word == "\"" || word == "BI" || word == "ID" ||
                   (word == "Tw" && (argCount != 1 || textOf(*data, arg(0)).toDouble() != 0))) {
            throw Unexpected{};
        }
        operands.clear();
    }
    contents_[stream.span->number] = {std::move(*data), lengthObject, firstShown, shown_.size()};
}

// Every font resource name with the font objects it names, over every resource dictionary.
std::map<QByteArray, std::set<qint64>> Merger::fontResources() const {
    std::map<QByteArray, std::set<qint64>> names;
    const auto addFonts = [&](const QByteArray& fonts) {
        PdfScanner s(fonts, 0, fonts.size());
        for (const auto& [name, value] : s.dictionary()) {
            const std::optional<qint64> ref = refNumber(value);
            if (!ref)
                throw Unexpected{};
            names[name].insert(*ref);
        }
    };
    for (const auto& [number, object] : objects_) {
        try {
            if (const std::optional<QByteArray> fonts = object.value("/Font");
                fonts && fonts->startsWith("<<"))
                addFonts(*fonts);
            if (const std::optional<QByteArray> resources = object.value("/Resources");
                resources && resources->startsWith("<<")) {
                PdfScanner s(*resources, 0, resources->size());
                for (const auto& [key, value] : s.dictionary())
                    if (key == "/Font" && value.startsWith("<<"))
                        addFonts(value);
            }
        } catch (const PdfError&) {
            throw Unexpected{};
        }
    }
    return names;
}

bool Merger::onlyReferencedFrom(qint64 number, const std::set<qint64>& from) const {
    return std::none_of(objects_.begin(), objects_.end(), [&](const auto& entry) {
        return !from.count(entry.first) && entry.second.references.count(number);
    });
}

// Code points of a ToUnicode destination written as UTF-16BE hex.
QList<char32_t> codePoints(const QByteArray& utf16) {
    QList<char32_t> out;
    const QByteArray bytes = QByteArray::fromHex(utf16);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = char32_t(uchar(bytes[i])) << 8 | uchar(bytes[i + 1]);
        if (unit >= 0xd800 && unit < 0xdc00 && i + 3 < bytes.size()) {
            const char32_t low = char32_t(uchar(bytes[i + 2])) << 8 | uchar(bytes[i + 3]);
            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        out.append(unit);
    }
    return out;
}

// A ToUnicode CMap's mappings, code to destination (UTF-16BE hex), as cairo writes them: a code space
// and bfchar and bfrange sections. Anything else is not read.
std::map<uint, QByteArray> toUnicodeMap(const QByteArray& cmap, int codeBytes) {
    const qsizetype begin = cmap.indexOf("endcodespacerange");
    const qsizetype end = cmap.indexOf("endcmap");
    const qsizetype space = cmap.indexOf("begincodespacerange");
    if (begin < 0 || end < begin || space < 0 || space > begin)
        throw Unexpected{};
    const QByteArray expectedSpace = codeBytes == 1 ? "<00> <ff>" : "<0000> <ffff>";
    if (cmap.mid(space + 19, begin - space - 19).simplified() != expectedSpace)
        throw Unexpected{};
    const QList<Token> found = tokens(cmap, begin + 17, end);
    std::map<uint, QByteArray> map;
    const auto hex = [&](const Token& token) {
        if (token.kind != Token::HexString)
            throw Unexpected{};
        return textOf(cmap, token).sliced(1, token.end - token.begin - 2).toByteArray().toLower();
    };
    const auto code = [&](const Token& token) {
        const QByteArray digits = hex(token);
        if (digits.size() != codeBytes * 2)
            throw Unexpected{};
        return uint(digits.toUInt(nullptr, 16));
    };
    for (qsizetype i = 0; i < found.size();) {
        const QByteArrayView word = textOf(cmap, found[i]);
        if (isInteger(word) && i + 1 < found.size() && textOf(cmap, found[i + 1]) == "beginbfchar") {
            i += 2;
            while (i + 1 < found.size() && textOf(cmap, found[i]) != "endbfchar") {
                map[code(found[i])] = hex(found[i + 1]);
                i += 2;
            }
        } else if (isInteger(word) && i + 1 < found.size() && textOf(cmap, found[i + 1]) == "beginbfrange") {
            i += 2;
            while (i + 2 < found.size() && textOf(cmap, found[i]) != "endbfrange") {
                const uint first = code(found[i]);
                const uint last = code(found[i + 1]);
                const QByteArray start = hex(found[i + 2]);
                if (last < first || start.size() != 4)
                    throw Unexpected{};
                for (uint c = first; c <= last; ++c)
                    map[c] = QByteArray::number(start.toUInt(nullptr, 16) + (c - first), 16)
                                 .rightJustified(4, '0');
                i += 3;
            }
        } else {
            throw Unexpected{};
        }
        if (i >= found.size())
            throw Unexpected{};
        ++i; // the section's end
    }
    return map;
}

QByteArray toUnicodeCMap(const std::map<uint, QByteArray>& map) {
    QByteArray out =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n"
        "<< /Registry (Adobe)\n   /Ordering (UCS)\n   /Supplement 0\n>> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <ffff>\n"
        "endcodespacerange\n";
    auto entry = map.begin();
    while (entry != map.end()) {
        const qsizetype count = std::min<qsizetype>(100, std::distance(entry, map.end()));
        out += QByteArray::number(count) + " beginbfchar\n";
        for (qsizetype k = 0; k < count; ++k, ++entry)
            out += '<' + QByteArray::number(entry->first, 16).rightJustified(4, '0') + "> <" + entry->second +
                   ">\n";
        out += "endbfchar\n";
    }
    return out + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The character WinAnsiEncoding gives a code, which is what a reader looks the glyph up by.
std::optional<char32_t> winAnsiCharacter(uchar code) {
    static constexpr char16_t high[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                          0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
                                          0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                          0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};
    if (code >= 0x20 && code < 0x7f)
        return code;
    if (code >= 0x80 && code < 0xa0)
        return high[code - 0x80] ? std::optional<char32_t>(high[code - 0x80]) : std::nullopt;
    if (code == 0xa0)
        return U' ';
    if (code == 0xad)
        return U'-';
    if (code > 0xa0)
        return code;
    return std::nullopt;
}

std::optional<Merger::Face> Merger::join(qint64 simpleNumber, qint64 compositeNumber,
                                         const QByteArray& name) const {
    const Object& simple = objects_.at(simpleNumber);
    const Object& composite = objects_.at(compositeNumber);
    const std::optional<QByteArray> descendants = composite.value("/DescendantFonts");
    if (!descendants || !descendants->startsWith('[') || !descendants->endsWith(']'))
        return std::nullopt;
    const Object* cidFont = object(refNumber(descendants->mid(1, descendants->size() - 2)));
    if (!cidFont || !cidFont->has("/Subtype", "/CIDFontType2") ||
        (cidFont->value("/CIDToGIDMap") && !cidFont->has("/CIDToGIDMap", "/Identity")))
        return std::nullopt;
    const std::optional<QByteArray> widthsBefore = cidFont->value("/W");
    const std::optional<QByteArray> simpleWidths = simple.value("/Widths");
    const std::optional<QByteArray> firstCharText = simple.value("/FirstChar");
    const Object* simpleDescriptor = object(simple.ref("/FontDescriptor"));
    const Object* cidDescriptor = object(cidFont->ref("/FontDescriptor"));
    const Object* simpleToUnicode = object(simple.ref("/ToUnicode"));
    const Object* cidToUnicode = object(composite.ref("/ToUnicode"));
    if (!widthsBefore || !widthsBefore->startsWith('[') || !simpleWidths || !simpleWidths->startsWith('[') ||
        !firstCharText || !simpleDescriptor || !cidDescriptor || !simpleToUnicode || !cidToUnicode)
        return std::nullopt;
    const Object* simpleFile = object(simpleDescriptor->ref("/FontFile2"));
    const Object* cidFile = object(cidDescriptor->ref("/FontFile2"));
    if (!simpleFile || !cidFile)
        return std::nullopt;

    Face face{simpleNumber, compositeNumber, name, {}, {}, {}};
    face.cids.fill(-1);
    std::optional<qint64> simpleFileLength, cidFileLength, simpleToUnicodeLength, cidToUnicodeLength;
    const std::optional<QByteArray> simpleProgram = streamData(*simpleFile, &simpleFileLength);
    const std::optional<QByteArray> cidProgram = streamData(*cidFile, &cidFileLength);
    const std::optional<QByteArray> simpleCMap = streamData(*simpleToUnicode, &simpleToUnicodeLength);
    const std::optional<QByteArray> cidCMap = streamData(*cidToUnicode, &cidToUnicodeLength);
    if (!simpleProgram || !cidProgram || !simpleCMap || !cidCMap)
        return std::nullopt;
    const std::optional<int> baseGlyphs = trueTypeGlyphCount(*cidProgram);
    const std::optional<QByteArray> merged = withGlyphsAppended(*cidProgram, *simpleProgram);
    if (!baseGlyphs || !merged)
        return std::nullopt;

    const std::map<uint, QByteArray> simpleText = toUnicodeMap(*simpleCMap, 1);
    std::map<uint, QByteArray> text = toUnicodeMap(*cidCMap, 2);
    QList<QByteArray> widths;
    for (const QByteArray& width : simpleWidths->mid(1, simpleWidths->size() - 2).simplified().split(' '))
        widths.append(width);
    const qint64 firstChar = firstCharText->toLongLong();
    std::map<int, QByteArray> newWidths;
    const auto shown = fontIndex_.find(name);
    for (int byte = 0; shown != fontIndex_.end() && byte < 256; ++byte) {
        const uchar code = uchar(byte);
        if (!usedCodes_[size_t(shown->second)][code])
            continue;
        const std::optional<char32_t> character = winAnsiCharacter(code);
        const auto written = simpleText.find(code);
        if (!character || written == simpleText.end())
            return std::nullopt;
        const std::optional<int> glyph = trueTypeGlyphForUnicode(*simpleProgram, *character);
        const QList<char32_t> writtenCharacters = codePoints(written->second);
        // The glyph a reader draws must be the one the text names, or the join would be a guess.
        if (!glyph || writtenCharacters.size() != 1 ||
            trueTypeGlyphForUnicode(*simpleProgram, writtenCharacters[0]) != glyph || code - firstChar < 0 ||
            code - firstChar >= widths.size())
            return std::nullopt;
        const int cid = *baseGlyphs + *glyph;
        const QByteArray width = widths[code - firstChar];
        if ((newWidths.count(cid) && newWidths[cid] != width) ||
            (text.count(uint(cid)) && text[uint(cid)] != written->second))
            return std::nullopt;
        newWidths[cid] = width;
        text[uint(cid)] = written->second;
        face.cids[code] = cid;
    }

    QByteArray w = widthsBefore->left(widthsBefore->lastIndexOf(']'));
    for (auto run = newWidths.begin(); run != newWidths.end();) {
        w += ' ' + QByteArray::number(run->first) + " [" + run->second;
        int next = run->first + 1;
        for (++run; run != newWidths.end() && run->first == next; ++run, ++next)
            w += ' ' + run->second;
        w += ']';
    }
    w += " ]";

    const auto rewritten = [&](const Object& o, const QByteArray& key, const QByteArray& value) {
        QByteArray out =
            QByteArray::number(o.span->number) + ' ' + QByteArray::number(o.generation) + " obj\n<<";
        for (const auto& [k, v] : o.dict)
            out += ' ' + k + ' ' + (k == key ? value : v);
        return out + " >>\nendobj\n";
    };
    face.objects[cidFont->span->number] = rewritten(*cidFont, "/W", w);
    face.objects[cidFile->span->number] =
        streamObject(*cidFile, *merged, {{"/Length1", QByteArray::number(merged->size())}});
    face.objects[cidToUnicode->span->number] = streamObject(*cidToUnicode, toUnicodeCMap(text), {});

    // The simple font goes with what only it used; the lengths of the streams written anew go too.
    std::set<qint64> dropped{simpleNumber, simpleDescriptor->span->number, simpleFile->span->number,
                             simpleToUnicode->span->number};
    for (const std::optional<qint64>& length : {simpleFileLength, simpleToUnicodeLength})
        if (length)
            dropped.insert(*length);
    for (const qint64 number : dropped)
        if (number != simpleNumber && !onlyReferencedFrom(number, dropped))
            return std::nullopt;
    for (const auto& [stream, length] : {std::pair{cidFile->span->number, cidFileLength},
                                         std::pair{cidToUnicode->span->number, cidToUnicodeLength}})
        if (length && onlyReferencedFrom(*length, {stream}))
            dropped.insert(*length);
    face.dropped = dropped;
    return face;
}

std::map<qint64, QByteArray> Merger::run() {
    // Which streams are content: the pages' and every form's.
    std::set<qint64> contents;
    for (const auto& [number, object] : objects_) {
        if (object.has("/Type", "/Page")) {
            const QByteArray value = object.value("/Contents").value_or(QByteArray());
            const QList<Token> found = tokens(value, 0, value.size());
            for (qsizetype i = 0; i + 2 < found.size(); ++i)
                if (textOf(value, found[i + 2]) == "R")
                    contents.insert(textOf(value, found[i]).toLongLong());
        } else if (object.streamKeyword &&
                   (object.has("/Subtype", "/Form") || object.has("/PatternType", "1"))) {
            contents.insert(number);
        }
    }
    for (const qint64 number : contents) {
        const Object* stream = object(number);
        if (!stream)
            throw Unexpected{};
        readContent(*stream);
    }

    const std::map<QByteArray, std::set<qint64>> names = fontResources();
    std::map<qint64, QByteArray> nameOf;
    for (const auto& [name, fonts] : names)
        for (const qint64 font : fonts)
            nameOf[font] = nameOf.count(font) ? QByteArray() : name; // a font under two names is left alone
    const auto faceName = [](const Object& font) {
        const QByteArray base = font.value("/BaseFont").value_or(QByteArray());
        const qsizetype plus = base.indexOf('+');
        return plus == 7 ? base.mid(plus + 1) : QByteArray();
    };
    // cairo names a face's fonts /f-<face>-<subset>.
    const auto faceId = [](const QByteArray& name) {
        return name.startsWith("/f-") ? name.left(name.lastIndexOf('-')) : QByteArray();
    };

    QList<Face> faces;
    for (const auto& [number, font] : objects_) {
        if (!font.has("/Type", "/Font") || !font.has("/Subtype", "/TrueType") ||
            !font.has("/Encoding", "/WinAnsiEncoding") || faceName(font).isEmpty() ||
            nameOf[number].isEmpty() || names.at(nameOf[number]).size() != 1 ||
            faceId(nameOf[number]).isEmpty())
            continue;
        std::optional<qint64> partner;
        int partners = 0;
        for (const auto& [other, candidate] : objects_) {
            if (candidate.has("/Type", "/Font") && candidate.has("/Subtype", "/Type0") &&
                candidate.has("/Encoding", "/Identity-H") && faceName(candidate) == faceName(font) &&
                nameOf.count(other) && faceId(nameOf[other]) == faceId(nameOf[number])) {
                partner = other;
                ++partners;
            }
        }
        if (partners == 1)
            if (std::optional<Face> face = join(number, *partner, nameOf[number]))
                faces.append(std::move(*face));
    }
    if (faces.isEmpty())
        return {};

    std::map<qint64, QByteArray> out;
    std::map<qint64, qint64> targets;
    std::vector<const Face*> faceOfFont(size_t(fontNames_.size()), nullptr); // by index of fontNames_
    for (const Face& face : faces) {
        for (const auto& [number, text] : face.objects)
            out[number] = text;
        for (const qint64 number : face.dropped)
            out[number] = QByteArray();
        targets[face.simple] = face.composite;
        if (const auto shown = fontIndex_.find(face.resourceName); shown != fontIndex_.end())
            faceOfFont[size_t(shown->second)] = &face;
    }

    for (const auto& [number, content] : contents_) {
        const auto shows = [&](const ShownString& string) {
            return faceOfFont[size_t(string.font)] != nullptr;
        };
        const auto first = std::find_if(shown_.begin() + qsizetype(content.firstShown),
                                        shown_.begin() + qsizetype(content.endShown), shows);
        if (first == shown_.begin() + qsizetype(content.endShown))
            continue; // no text in a joined font: the stream stays as it is
        const Object& stream = objects_.at(number);
        const QByteArrayView data = content.data;
        // Each code grows from at least one byte to four hex digits.
        const size_t codes = shown_[content.endShown - 1].codesEnd - first->codesBegin;
        QByteArray rewritten(data.size() + qsizetype(codes) * 3, Qt::Uninitialized);
        char* to = rewritten.data();
        qsizetype copied = 0;
        for (auto string = first; string != shown_.begin() + qsizetype(content.endShown); ++string) {
            const Face* face = faceOfFont[size_t(string->font)];
            if (!face)
                continue;
            const QByteArrayView before = data.sliced(copied, string->begin - copied);
            to = std::copy(before.begin(), before.end(), to);
            *to++ = '<';
            for (size_t c = string->codesBegin; c < string->codesEnd; ++c) {
                const int cid = face->cids[uchar(codes_[c])];
                for (const int shift : {12, 8, 4, 0})
                    *to++ = "0123456789abcdef"[(cid >> shift) & 0xf];
            }
            *to++ = '>';
            copied = string->end;
        }
        const QByteArrayView rest = data.sliced(copied);
        to = std::copy(rest.begin(), rest.end(), to);
        rewritten.truncate(to - rewritten.data());
        QList<std::pair<QByteArray, QByteArray>> changed;
        for (const auto& [key, value] : stream.dict)
            changed.append({key, redirected(value, targets)});
        out[number] = streamObject(stream, rewritten, changed);
        if (content.lengthObject && onlyReferencedFrom(*content.lengthObject, {number}))
            out[*content.lengthObject] = QByteArray();
    }

    // Every other reference to a simple font names the joined one instead.
    for (const auto& [number, object] : objects_) {
        if (out.count(number) ||
            std::none_of(targets.begin(), targets.end(), [&references = object.references](const auto& t) {
                return references.count(t.first);
            }))
            continue;
        const qsizetype begin = object.span->begin;
        out[number] = redirected(pdf_.mid(begin, object.headerEnd - begin), targets) +
                      pdf_.mid(object.headerEnd, object.span->end - object.headerEnd);
    }
    return out;
}

} // namespace

std::map<qint64, QByteArray> mergedSimpleFonts(const QByteArray& pdf, const QList<PdfObjectSpan>& spans) {
    try {
        return Merger(pdf, spans).run();
    } catch (const Unexpected&) {
        return {};
    } catch (const PdfError&) {
        return {};
    }
}

} // namespace covenly
