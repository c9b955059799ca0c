#include "pdf/SimpleFontMerge.h"

#include "pdf/PdfStreams.h"
#include "pdf/TrueTypeMerge.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <QList>
#include <QtConcurrent/QtConcurrentMap>

#include <array>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace covenly {

namespace {

// Thrown when the document is not as cairo writes it; the join then changes nothing at all.
struct Unexpected {};

using Token = QPDFTokenizer::Token;

// The tokens of `data` one after another, with where each begins and ends.
class Tokens {
public:
    explicit Tokens(const QByteArray& data)
        : buffer_(reinterpret_cast<unsigned char*>(const_cast<char*>(data.constData())), size_t(data.size()))
        , input_(std::make_shared<BufferInputSource>("stream data", &buffer_)) {
        tokenizer_.allowEOF();
    }

    // False at the end; a token the tokenizer cannot read is damage.
    bool next(Token& token) {
        token = tokenizer_.readToken(input_, "stream data", true);
        if (token.getType() == QPDFTokenizer::tt_bad)
            throw Unexpected{};
        begin_ = input_->getLastOffset();
        end_ = input_->tell();
        return token.getType() != QPDFTokenizer::tt_eof;
    }
    qsizetype begin() const { return qsizetype(begin_); }
    qsizetype end() const { return qsizetype(end_); }

private:
    Buffer buffer_;
    std::shared_ptr<BufferInputSource> input_;
    QPDFTokenizer tokenizer_;
    qpdf_offset_t begin_ = 0;
    qpdf_offset_t end_ = 0;
};

bool isHexString(const Token& token) {
    return token.getType() == QPDFTokenizer::tt_string && token.getRawValue().rfind('<', 0) == 0;
}

// A UTF-16BE text read as code points.
QList<char32_t> codePoints(const std::string& utf16) {
    QList<char32_t> out;
    const auto unit = [&](size_t i) { return char32_t(uchar(utf16[i])) << 8 | uchar(utf16[i + 1]); };
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xd800 && c < 0xdc00 && i + 3 < utf16.size()) {
            c = 0x10000 + ((c - 0xd800) << 10) + (unit(i + 2) - 0xdc00);
            i += 2;
        }
        out.append(c);
    }
    return out;
}

uint codeValue(const std::string& bytes) {
    uint value = 0;
    for (const char c : bytes)
        value = value << 8 | uchar(c);
    return value;
}

// A ToUnicode CMap's mappings, code to text (UTF-16BE), as cairo writes them: a code space of
// `codeBytes`-byte codes and bfchar and bfrange sections. Anything else is not read.
std::map<uint, std::string> toUnicodeMap(const QByteArray& cmap, size_t codeBytes) {
    Tokens tokens(cmap);
    Token token;
    while (tokens.next(token) && !token.isWord("begincodespacerange")) {
    }
    std::vector<std::string> space;
    while (tokens.next(token) && !token.isWord("endcodespacerange"))
        space.push_back(token.getValue());
    if (space != std::vector<std::string>{std::string(codeBytes, '\0'), std::string(codeBytes, '\xff')})
        throw Unexpected{};
    const auto hex = [&]() -> const std::string& {
        if (!tokens.next(token) || !isHexString(token))
            throw Unexpected{};
        return token.getValue();
    };
    const auto code = [&]() {
        if (hex().size() != codeBytes)
            throw Unexpected{};
        return codeValue(token.getValue());
    };
    std::map<uint, std::string> map;
    while (tokens.next(token) && !token.isWord("endcmap")) {
        if (!token.isInteger() || !tokens.next(token))
            throw Unexpected{};
        const bool ranges = token.isWord("beginbfrange");
        const std::string end = ranges ? "endbfrange" : "endbfchar";
        if (!ranges && !token.isWord("beginbfchar"))
            throw Unexpected{};
        while (true) {
            if (!tokens.next(token))
                throw Unexpected{};
            if (token.isWord(end))
                break;
            if (!isHexString(token) || token.getValue().size() != codeBytes)
                throw Unexpected{};
            const uint first = codeValue(token.getValue());
            if (!ranges) {
                map[first] = hex();
                continue;
            }
            const uint last = code();
            const std::string& start = hex();
            if (last < first || start.size() != 2)
                throw Unexpected{};
            for (uint c = first; c <= last; ++c) {
                const uint unit = codeValue(start) + (c - first);
                map[c] = {char((unit >> 8) & 0xff), char(unit & 0xff)};
            }
        }
    }
    return map;
}

QByteArray toUnicodeCMap(const std::map<uint, std::string>& map) {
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
            out += '<' + QByteArray::number(entry->first, 16).rightJustified(4, '0') + "> <" +
                   QByteArray::fromStdString(entry->second).toHex() + ">\n";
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

bool hasName(QPDFObjectHandle dict, const char* key, const char* name) {
    return dict.isDictionary() && dict.getKey(key).isNameAndEquals(name);
}

bool isTilingPattern(QPDFObjectHandle dict) {
    QPDFObjectHandle type = dict.getKey("/PatternType");
    return type.isInteger() && type.getIntValue() == 1;
}

std::string nameOr(QPDFObjectHandle value) {
    return value.isName() ? value.getName() : std::string();
}

// `container`'s direct contents with every reference to a key of `targets` naming its value instead.
void redirect(QPDFObjectHandle container, const std::map<QPDFObjGen, QPDFObjectHandle>& targets,
              int depth = 0) {
    if (depth > 32)
        return;
    const auto target = [&](QPDFObjectHandle item) -> std::optional<QPDFObjectHandle> {
        if (!item.isIndirect()) {
            redirect(item, targets, depth + 1);
            return std::nullopt;
        }
        const auto found = targets.find(item.getObjGen());
        return found == targets.end() ? std::nullopt : std::optional(found->second);
    };
    if (container.isArray()) {
        for (int i = 0; i < container.getArrayNItems(); ++i)
            if (const std::optional<QPDFObjectHandle> to = target(container.getArrayItem(i)))
                container.setArrayItem(i, *to);
    } else if (container.isDictionary()) {
        for (const std::string& key : container.getKeys())
            if (const std::optional<QPDFObjectHandle> to = target(container.getKey(key)))
                container.replaceKey(key, *to);
    }
}

// A string shown in a content stream: the font it is shown in (an index of its stream's font names),
// where it lies in the stream's data and its codes in the stream's codes. Kept small: a page shows
// thousands.
struct ShownString {
    qint32 font = 0;
    quint32 begin = 0;
    quint32 end = 0;
    quint32 codesBegin = 0;
    quint32 codesEnd = 0;
};

// What one content stream shows: every string with the font resource it is shown in.
struct ContentScan {
    std::vector<std::string> fontNames;           // every font resource name it shows text in
    std::vector<std::array<bool, 256>> usedCodes; // which codes each shows
    std::vector<ShownString> shown;               // in the stream's order
    std::string codes;
};

// Notes every text shown in a content stream with the font it is shown in; a font set by a caller (a
// form drawn before any Tf), inline images and word spacing are more than this join reads. Nothing then.
std::optional<ContentScan> scanContent(const QByteArray& data) {
    try {
        ContentScan scan;
        std::map<std::string, int> fontIndex;
        int font = -1;
        QList<int> saved;
        // The current operator's operands: how many, the first one, and the strings among them, whose
        // codes stand at the end of scan.codes until an operator other than a show drops them again.
        size_t operands = 0;
        Token first;
        std::vector<ShownString> strings;
        size_t codesBefore = 0;
        Tokens tokens(data);
        Token token;
        while (tokens.next(token)) {
            if (token.getType() != QPDFTokenizer::tt_word) {
                if (token.getType() == QPDFTokenizer::tt_string) {
                    const size_t codesBegin = scan.codes.size();
                    scan.codes += token.getValue();
                    if (scan.codes.size() > std::numeric_limits<quint32>::max())
                        throw Unexpected{};
                    strings.push_back({0, quint32(tokens.begin()), quint32(tokens.end()), quint32(codesBegin),
                                       quint32(scan.codes.size())});
                }
                if (operands++ == 0)
                    first = std::move(token);
                continue;
            }
            const std::string& word = token.getValue();
            bool shows = false;
            if (word == "q") {
                saved.append(font);
            } else if (word == "Q") {
                if (saved.isEmpty())
                    throw Unexpected{};
                font = saved.takeLast();
            } else if (word == "Tf") {
                if (operands != 2 || first.getType() != QPDFTokenizer::tt_name)
                    throw Unexpected{};
                const auto [name, added] =
                    fontIndex.try_emplace(first.getValue(), int(scan.fontNames.size()));
                if (added) {
                    scan.fontNames.push_back(name->first);
                    scan.usedCodes.push_back({});
                }
                font = name->second;
            } else if (word == "Tj" || word == "'" || word == "TJ") {
                if (font < 0)
                    throw Unexpected{};
                shows = true;
                std::array<bool, 256>& used = scan.usedCodes[size_t(font)];
                for (ShownString& string : strings) {
                    string.font = font;
                    for (size_t c = string.codesBegin; c < string.codesEnd; ++c)
                        used[uchar(scan.codes[c])] = true;
                    scan.shown.push_back(string);
                }
            } else if (word == "\"" || word == "BI" || word == "ID" ||
                       (word == "Tw" &&
                        (operands != 1 || QByteArray::fromStdString(first.getValue()).toDouble() != 0))) {
                throw Unexpected{};
            }
            if (!shows)
                scan.codes.resize(codesBefore);
            codesBefore = scan.codes.size();
            strings.clear();
            operands = 0;
        }
        return scan;
    } catch (const Unexpected&) {
        return std::nullopt;
    }
}

// The CID for each one-byte code of a joined face's simple font, or -1.
using CidsOfCodes = std::array<int, 256>;

// The content stream's strings in a joined font (those whose font name has CIDs in `cidsOf`) written
// again as two-byte codes, the rest as it was; nothing when it shows no text in one.
std::optional<QByteArray> rewrittenContent(const QByteArray& data, const ContentScan& scan,
                                           const std::map<std::string, CidsOfCodes>& cidsOf) {
    std::vector<const CidsOfCodes*> cidsOfFont;
    for (const std::string& name : scan.fontNames) {
        const auto found = cidsOf.find(name);
        cidsOfFont.push_back(found == cidsOf.end() ? nullptr : &found->second);
    }
    const auto first = std::find_if(scan.shown.begin(), scan.shown.end(),
                                    [&](const ShownString& s) { return cidsOfFont[size_t(s.font)]; });
    if (first == scan.shown.end())
        return std::nullopt;
    const QByteArrayView text = data;
    // Each code grows from at least one byte to four hex digits.
    const size_t codes = scan.shown.back().codesEnd - first->codesBegin;
    QByteArray rewritten(text.size() + qsizetype(codes) * 3, Qt::Uninitialized);
    char* to = rewritten.data();
    qsizetype copied = 0;
    for (auto string = first; string != scan.shown.end(); ++string) {
        const CidsOfCodes* cids = cidsOfFont[size_t(string->font)];
        if (!cids)
            continue;
        const QByteArrayView before = text.sliced(copied, string->begin - copied);
        to = std::copy(before.begin(), before.end(), to);
        *to++ = '<';
        for (size_t c = string->codesBegin; c < string->codesEnd; ++c) {
            const int cid = (*cids)[uchar(scan.codes[c])];
            for (const int shift : {12, 8, 4, 0})
                *to++ = "0123456789abcdef"[(cid >> shift) & 0xf];
        }
        *to++ = '>';
        copied = string->end;
    }
    const QByteArrayView rest = text.sliced(copied);
    to = std::copy(rest.begin(), rest.end(), to);
    rewritten.truncate(to - rewritten.data());
    return rewritten;
}

class Joiner {
public:
    explicit Joiner(QPDF& document)
        : objects_(document.getAllObjects()) {}

    // Reads and decides everything first, then changes the document: a throw leaves it as it was.
    void run();

private:
    // One face's two fonts and what the join writes.
    struct Face {
        QPDFObjectHandle simple;
        QPDFObjectHandle composite;
        std::string resourceName;
        CidsOfCodes cids;
        QPDFObjectHandle cidFont;
        QPDFObjectHandle widths;
        QPDFObjectHandle cidFile;
        QByteArray program;
        QPDFObjectHandle cidToUnicode;
        QByteArray toUnicode;
    };

    void readContents(const std::vector<QPDFObjectHandle>& streams);
    template <typename Result, typename Work> std::vector<Result> perStream(Work work) const;
    std::map<std::string, std::set<QPDFObjGen>> fontResources();
    std::optional<Face> join(QPDFObjectHandle simple, QPDFObjectHandle composite, const std::string& name);

    std::vector<QPDFObjectHandle> objects_;
    std::vector<QPDFObjectHandle> contentStreams_;
    std::vector<QByteArray> contentData_;                    // each content stream's data, inflated once
    std::vector<ContentScan> scans_;                         // and what it shows
    std::map<std::string, std::array<bool, 256>> usedCodes_; // which codes each font name shows
};

// `work` done for every content stream, by its index: on every core when the streams are long enough to
// repay waking the pool's threads (a document of a few pages is not), in this thread otherwise.
template <typename Result, typename Work> std::vector<Result> Joiner::perStream(Work work) const {
    constexpr qsizetype worthSharing = 256 * 1024;
    std::vector<size_t> indexes(contentData_.size());
    std::iota(indexes.begin(), indexes.end(), size_t(0));
    const qsizetype bytes =
        std::accumulate(contentData_.begin(), contentData_.end(), qsizetype(0),
                        [](qsizetype sum, const QByteArray& data) { return sum + data.size(); });
    if (bytes >= worthSharing)
        return QtConcurrent::blockingMapped<std::vector<Result>>(indexes, work);
    std::vector<Result> results;
    for (const size_t i : indexes)
        results.push_back(work(i));
    return results;
}

// Every content stream's data read and scanned; the scans are pure work on bytes, shared out by perStream.
void Joiner::readContents(const std::vector<QPDFObjectHandle>& streams) {
    for (const QPDFObjectHandle& stream : streams) {
        std::optional<QByteArray> data = inflatedStreamData(stream);
        if (!data)
            throw Unexpected{};
        contentStreams_.push_back(stream);
        contentData_.push_back(std::move(*data));
    }
    std::vector<std::optional<ContentScan>> scans =
        perStream<std::optional<ContentScan>>([&](size_t i) { return scanContent(contentData_[i]); });
    for (std::optional<ContentScan>& scan : scans) {
        if (!scan)
            throw Unexpected{};
        for (size_t font = 0; font < scan->fontNames.size(); ++font) {
            std::array<bool, 256>& used = usedCodes_[scan->fontNames[font]];
            for (size_t code = 0; code < 256; ++code)
                used[code] = used[code] || scan->usedCodes[font][code];
        }
        scans_.push_back(std::move(*scan));
    }
}

// Every font resource name with the font objects it names, over every resource dictionary.
std::map<std::string, std::set<QPDFObjGen>> Joiner::fontResources() {
    std::map<std::string, std::set<QPDFObjGen>> names;
    const auto addFonts = [&](QPDFObjectHandle fonts) {
        if (!fonts.isDictionary())
            return;
        for (const std::string& name : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(name);
            if (!font.isIndirect())
                throw Unexpected{};
            names[name].insert(font.getObjGen());
        }
    };
    for (QPDFObjectHandle object : objects_) {
        QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
        if (!dict.isDictionary())
            continue;
        addFonts(dict.getKey("/Font"));
        if (QPDFObjectHandle resources = dict.getKey("/Resources");
            resources.isDictionary() && !resources.isIndirect())
            addFonts(resources.getKey("/Font"));
    }
    return names;
}

std::optional<Joiner::Face> Joiner::join(QPDFObjectHandle simple, QPDFObjectHandle composite,
                                         const std::string& name) {
    QPDFObjectHandle descendants = composite.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() != 1)
        return std::nullopt;
    QPDFObjectHandle cidFont = descendants.getArrayItem(0);
    if (!hasName(cidFont, "/Subtype", "/CIDFontType2") ||
        (cidFont.hasKey("/CIDToGIDMap") && !hasName(cidFont, "/CIDToGIDMap", "/Identity")))
        return std::nullopt;
    QPDFObjectHandle widthsBefore = cidFont.getKey("/W");
    QPDFObjectHandle simpleWidths = simple.getKey("/Widths");
    QPDFObjectHandle firstChar = simple.getKey("/FirstChar");
    QPDFObjectHandle simpleDescriptor = simple.getKey("/FontDescriptor");
    QPDFObjectHandle cidDescriptor = cidFont.getKey("/FontDescriptor");
    if (!widthsBefore.isArray() || !simpleWidths.isArray() || !firstChar.isInteger() ||
        !simpleDescriptor.isDictionary() || !cidDescriptor.isDictionary())
        return std::nullopt;
    QPDFObjectHandle simpleFile = simpleDescriptor.getKey("/FontFile2");
    QPDFObjectHandle cidFile = cidDescriptor.getKey("/FontFile2");
    QPDFObjectHandle cidToUnicode = composite.getKey("/ToUnicode");
    const std::optional<QByteArray> simpleProgram = inflatedStreamData(simpleFile);
    const std::optional<QByteArray> cidProgram = inflatedStreamData(cidFile);
    const std::optional<QByteArray> simpleCMap = inflatedStreamData(simple.getKey("/ToUnicode"));
    const std::optional<QByteArray> cidCMap = inflatedStreamData(cidToUnicode);
    if (!simpleProgram || !cidProgram || !simpleCMap || !cidCMap)
        return std::nullopt;
    const std::optional<int> baseGlyphs = trueTypeGlyphCount(*cidProgram);
    std::optional<QByteArray> merged = withGlyphsAppended(*cidProgram, *simpleProgram);
    if (!baseGlyphs || !merged)
        return std::nullopt;

    const std::map<uint, std::string> simpleText = toUnicodeMap(*simpleCMap, 1);
    std::map<uint, std::string> text = toUnicodeMap(*cidCMap, 2);
    const std::vector<QPDFObjectHandle> widths = simpleWidths.getArrayAsVector();
    const long long first = firstChar.getIntValue();
    std::map<int, QPDFObjectHandle> newWidths;
    Face face{simple, composite, name, {}, cidFont, {}, cidFile, {}, cidToUnicode, {}};
    face.cids.fill(-1);
    const auto shown = usedCodes_.find(name);
    for (int byte = 0; shown != usedCodes_.end() && byte < 256; ++byte) {
        const uchar code = uchar(byte);
        if (!shown->second[code])
            continue;
        const std::optional<char32_t> character = winAnsiCharacter(code);
        const auto written = simpleText.find(code);
        if (!character || written == simpleText.end())
            return std::nullopt;
        const std::optional<int> glyph = trueTypeGlyphForUnicode(*simpleProgram, *character);
        const QList<char32_t> writtenCharacters = codePoints(written->second);
        // The glyph a reader draws must be the one the text names, or the join would be a guess.
        if (!glyph || writtenCharacters.size() != 1 ||
            trueTypeGlyphForUnicode(*simpleProgram, writtenCharacters[0]) != glyph || code < first ||
            code - first >= qint64(widths.size()))
            return std::nullopt;
        const int cid = *baseGlyphs + *glyph;
        QPDFObjectHandle width = widths[size_t(code - first)];
        if ((newWidths.count(cid) && newWidths[cid].unparse() != width.unparse()) ||
            (text.count(uint(cid)) && text[uint(cid)] != written->second))
            return std::nullopt;
        newWidths[cid] = width;
        text[uint(cid)] = written->second;
        face.cids[code] = cid;
    }

    face.widths = QPDFObjectHandle::newArray(widthsBefore.getArrayAsVector());
    for (auto run = newWidths.begin(); run != newWidths.end();) {
        face.widths.appendItem(QPDFObjectHandle::newInteger(run->first));
        QPDFObjectHandle group = QPDFObjectHandle::newArray();
        int next = run->first;
        for (; run != newWidths.end() && run->first == next; ++run, ++next)
            group.appendItem(run->second);
        face.widths.appendItem(group);
    }
    face.program = std::move(*merged);
    face.toUnicode = toUnicodeCMap(text);
    return face;
}

void Joiner::run() {
    const std::map<std::string, std::set<QPDFObjGen>> names = fontResources();
    std::map<QPDFObjGen, std::string> nameOf;
    for (const auto& [name, fonts] : names)
        for (const QPDFObjGen& font : fonts)
            nameOf[font] = nameOf.count(font) ? std::string() : name; // a font under two names is left alone
    const auto faceName = [](QPDFObjectHandle font) {
        const std::string base = nameOr(font.getKey("/BaseFont"));
        return base.find('+') == 7 ? base.substr(8) : std::string();
    };
    // cairo names a face's fonts /f-<face>-<subset>.
    const auto faceId = [](const std::string& name) {
        return name.rfind("/f-", 0) == 0 ? name.substr(0, name.rfind('-')) : std::string();
    };
    const auto nameOfFont = [&](QPDFObjectHandle font) {
        const auto found = nameOf.find(font.getObjGen());
        return found == nameOf.end() ? std::string() : found->second;
    };

    // Each simple font with the one CID-keyed font of its face, found from the fonts alone: a document
    // without any such pair needs its content read not at all.
    struct Pair {
        QPDFObjectHandle simple;
        QPDFObjectHandle composite;
        std::string name;
    };
    std::vector<Pair> pairs;
    for (const QPDFObjectHandle& font : objects_) {
        const std::string name = nameOfFont(font);
        if (!hasName(font, "/Type", "/Font") || !hasName(font, "/Subtype", "/TrueType") ||
            !hasName(font, "/Encoding", "/WinAnsiEncoding") || faceName(font).empty() || name.empty() ||
            names.at(name).size() != 1 || faceId(name).empty())
            continue;
        std::optional<QPDFObjectHandle> partner;
        int partners = 0;
        for (const QPDFObjectHandle& candidate : objects_) {
            if (hasName(candidate, "/Type", "/Font") && hasName(candidate, "/Subtype", "/Type0") &&
                hasName(candidate, "/Encoding", "/Identity-H") && faceName(candidate) == faceName(font) &&
                faceId(nameOfFont(candidate)) == faceId(name)) {
                partner = candidate;
                ++partners;
            }
        }
        if (partners == 1)
            pairs.push_back({font, *partner, name});
    }
    if (pairs.empty())
        return;

    // Which streams are content: the pages' and every form's and pattern's.
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> streams;
    for (QPDFObjectHandle object : objects_) {
        if (hasName(object, "/Type", "/Page")) {
            QPDFObjectHandle contents = object.getKey("/Contents");
            for (QPDFObjectHandle stream :
                 contents.isArray() ? contents.getArrayAsVector() : std::vector<QPDFObjectHandle>{contents}) {
                if (!stream.isStream())
                    throw Unexpected{};
                if (seen.insert(stream.getObjGen()).second)
                    streams.push_back(stream);
            }
        } else if (object.isStream() &&
                   (hasName(object.getDict(), "/Subtype", "/Form") || isTilingPattern(object.getDict()))) {
            if (seen.insert(object.getObjGen()).second)
                streams.push_back(object);
        }
    }
    readContents(streams);

    std::vector<Face> faces;
    for (const Pair& pair : pairs)
        if (std::optional<Face> face = join(pair.simple, pair.composite, pair.name))
            faces.push_back(std::move(*face));
    if (faces.empty())
        return;

    std::map<QPDFObjGen, QPDFObjectHandle> targets;
    std::map<std::string, CidsOfCodes> cidsOf;
    for (Face& face : faces) {
        face.cidFont.replaceKey("/W", face.widths);
        replaceWithDeflated(face.cidFile, face.program, FlateLevel::Default);
        face.cidFile.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(face.program.size()));
        replaceWithDeflated(face.cidToUnicode, face.toUnicode, FlateLevel::Default);
        targets[face.simple.getObjGen()] = face.composite;
        cidsOf[face.resourceName] = face.cids;
    }
    const std::vector<std::optional<QByteArray>> rewritten = perStream<std::optional<QByteArray>>(
        [&](size_t i) { return rewrittenContent(contentData_[i], scans_[i], cidsOf); });
    for (size_t i = 0; i < rewritten.size(); ++i)
        if (rewritten[i])
            contentStreams_[i].replaceStreamData(rewritten[i]->toStdString(), QPDFObjectHandle::newNull(),
                                                 QPDFObjectHandle::newNull());
    // Every reference to a simple font names the joined one instead.
    for (QPDFObjectHandle object : objects_)
        redirect(object.isStream() ? object.getDict() : object, targets);
}

} // namespace

void joinSimpleFonts(QPDF& document) {
    try {
        Joiner(document).run();
    } catch (const Unexpected&) {
    }
}

} // namespace covenly
