/*
 * Shrinks the CFF font programs embedded in a PDF by running them through HarfBuzz's subsetter.
 * compactCffPrograms hands each stream to compactFontProgram, which picks the CFF ones by subtype,
 * inflates them and stores a result only if compactedCff returns one. HarfBuzz reads a whole font
 * rather than a bare CFF table, so CffReader parses just far enough to find the glyph count, from
 * which a small maxp table is built. The same reader checks the output, and a program that fails
 * on the way stays as it was.
 */
#include "pdf/CffCompaction.h"

#include "pdf/PdfStreams.h"

#include <qpdf/QPDF.hh>

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace covenly {

namespace {

// Just enough of the CFF structure to count the glyphs: the header, the name and top DICT indexes, the
// CharStrings offset in the first top DICT and the count of the index there.
class CffReader {
public:
    // Keeps a reference, not a copy: the bytes must outlive the reader.
    explicit CffReader(const QByteArray& cff)
        : cff_(cff) {}

    std::optional<int> glyphCount() const {
        if (cff_.size() < 4 || byte(0) != 1)
            return std::nullopt;
        // Byte 2 is the header's size, where the name index starts; the top DICT index follows
        // straight after it.
        const std::optional<qsizetype> topDicts = indexEnd(byte(2));
        if (!topDicts)
            return std::nullopt;
        const std::optional<QByteArrayView> topDict = firstEntry(*topDicts);
        if (!topDict)
            return std::nullopt;
        const std::optional<qint64> charStrings = charStringsOffset(*topDict);
        // The offset counts from the start of the program, and two bytes must remain there for the
        // count.
        if (!charStrings || *charStrings < 0 || *charStrings + 2 > cff_.size())
            return std::nullopt;
        return int(uint(byte(*charStrings)) << 8 | byte(*charStrings + 1));
    }

private:
    // A position past the end reads as 0, so a truncated program gives wrong numbers for the range
    // checks to catch, not a read beyond the buffer.
    uint byte(qsizetype at) const { return at < cff_.size() ? uchar(cff_[at]) : 0; }

    // Big-endian, of `size` bytes: 01 2C with size 2 gives 300.
    uint offset(qsizetype at, uint size) const {
        uint value = 0;
        for (uint i = 0; i < size; ++i)
            value = value << 8 | byte(at + i);
        return value;
    }

    struct Index {
        uint count = 0;
        uint offSize = 0;
        qsizetype data = 0; // where the entries' data begins, less one as the offsets count from 1
    };

    // An index is a two-byte count, a byte giving the offset size, count + 1 offsets and then the
    // data.
    std::optional<Index> index(qsizetype at) const {
        if (at + 2 > cff_.size())
            return std::nullopt;
        // An empty index is its count alone, so `data` is already its end here.
        Index index{offset(at, 2), 0, at + 2};
        if (index.count == 0)
            return index;
        index.offSize = byte(at + 2);
        if (index.offSize < 1 || index.offSize > 4)
            return std::nullopt;
        // With at = 4, one entry and one-byte offsets, this is 4 + 3 + 2 - 1 = 8, so offset 1
        // means byte 9, the first after the offsets.
        index.data = at + 3 + qsizetype(index.count + 1) * index.offSize - 1;
        if (index.data >= cff_.size())
            return std::nullopt;
        return index;
    }

    // Where the index at `at` ends, the next structure's start.
    std::optional<qsizetype> indexEnd(qsizetype at) const {
        const std::optional<Index> names = index(at);
        if (!names)
            return std::nullopt;
        if (names->count == 0)
            return names->data;
        // The last offset points just past the last entry. In the example above, offsets 1 and 7
        // mean a six-byte entry in bytes 9 to 14 and an end at 15.
        return names->data + offset(at + 3 + qsizetype(names->count) * names->offSize, names->offSize);
    }

    std::optional<QByteArrayView> firstEntry(qsizetype at) const {
        const std::optional<Index> dicts = index(at);
        if (!dicts || dicts->count == 0)
            return std::nullopt;
        const qsizetype begin = dicts->data + offset(at + 3, dicts->offSize);
        const qsizetype end = dicts->data + offset(at + 3 + dicts->offSize, dicts->offSize);
        // Offsets come from the file, so their order and the end are checked before slicing.
        if (begin > end || end > cff_.size())
            return std::nullopt;
        return QByteArrayView(cff_).sliced(begin, end - begin);
    }

    // The operand of operator 17 (CharStrings) in a DICT.
    static std::optional<qint64> charStringsOffset(QByteArrayView dict) {
        // Operands precede their operator in a DICT, so the latest integer is remembered and
        // forgotten again at each other operator or real number.
        std::optional<qint64> last;
        for (qsizetype i = 0; i < dict.size();) {
            const int b0 = uchar(dict[i]);
            const auto at = [&](qsizetype k) { return k < dict.size() ? int(uchar(dict[k])) : 0; };
            if (b0 == 17)
                return last;
            if (b0 <= 21) { // another operator; 12 takes a second byte
                i += b0 == 12 ? 2 : 1;
                last.reset();
            } else if (b0 == 28) {
                // The cast to 16 bits restores the sign: FF FE is -2.
                last = qint16(at(i + 1) << 8 | at(i + 2));
                i += 3;
            } else if (b0 == 29) {
                last = qint32(quint32(at(i + 1)) << 24 | quint32(at(i + 2)) << 16 | quint32(at(i + 3)) << 8 |
                              quint32(at(i + 4)));
                i += 5;
            } else if (b0 == 30) { // a real: nibbles up to the one that reads 0xf
                ++i;
                // Either half of a byte may hold the end mark, so both are tested; the step after
                // the loop passes the byte that holds it.
                while (i < dict.size() && (uchar(dict[i]) & 0x0f) != 0x0f && (uchar(dict[i]) >> 4) != 0x0f)
                    ++i;
                ++i;
                last.reset();
            } else if (b0 >= 32 && b0 <= 246) {
                // One byte covers -107 to 107: 139 is 0.
                last = b0 - 139;
                i += 1;
            } else if (b0 >= 247 && b0 <= 250) {
                // Two bytes cover 108 to 1131: 247 0 is 108 and 250 255 is 3 * 256 + 255 + 108.
                // The next branch mirrors this for negative numbers.
                last = (b0 - 247) * 256 + at(i + 1) + 108;
                i += 2;
            } else if (b0 >= 251 && b0 <= 254) {
                last = -(b0 - 251) * 256 - at(i + 1) - 108;
                i += 2;
            } else {
                // The remaining byte values start no known item, so the length to skip is unknown
                // and parsing stops.
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    const QByteArray& cff_;
};

struct HbDelete {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};
template <typename T> using HbPtr = std::unique_ptr<T, HbDelete>;

// The blob borrows the bytes without copying or freeing them, so the array must stay alive and
// unchanged as long as the blob is used.
HbPtr<hb_blob_t> blobOf(const QByteArray& bytes) {
    return HbPtr<hb_blob_t>(
        hb_blob_create(bytes.constData(), uint(bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
}

constexpr hb_tag_t tag(const char (&name)[5]) {
    return hb_tag_t(uchar(name[0])) << 24 | hb_tag_t(uchar(name[1])) << 16 | hb_tag_t(uchar(name[2])) << 8 |
           hb_tag_t(uchar(name[3]));
}

constexpr hb_tag_t cffTag = tag("CFF ");

} // namespace

std::optional<QByteArray> compactedCff(const QByteArray& cff) {
    const std::optional<int> glyphs = CffReader(cff).glyphCount();
    // A count of zero would also make the last glyph id below, count - 1, wrap around.
    if (!glyphs || *glyphs == 0)
        return std::nullopt;

    // The subsetter reads a whole face: the program as its CFF table, and a maxp (version 0.5, the one
    // for CFF outlines) that gives the glyph count.
    QByteArray maxp("\x00\x00\x50\x00", 4);
    maxp += char(*glyphs >> 8);
    maxp += char(*glyphs & 0xff);
    const HbPtr<hb_face_t> builder(hb_face_builder_create());
    // The temporary blob can go at the end of the statement because the builder holds its own
    // reference.
    hb_face_builder_add_table(builder.get(), cffTag, blobOf(cff).get());
    hb_face_builder_add_table(builder.get(), tag("maxp"), blobOf(maxp).get());
    const HbPtr<hb_blob_t> file(hb_face_reference_blob(builder.get()));
    const HbPtr<hb_face_t> face(hb_face_create(file.get(), 0));

    const HbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
    if (!input)
        return std::nullopt;
    // The range includes both ends, hence the last id and not the count.
    hb_set_add_range(hb_subset_input_glyph_set(input.get()), 0, hb_codepoint_t(*glyphs - 1));
    // Keeping ids stops the glyphs from being renumbered; the other flag keeps the outline of
    // glyph 0, which the subsetter otherwise empties.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
    const HbPtr<hb_face_t> subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset)
        return std::nullopt;
    const HbPtr<hb_blob_t> table(hb_face_reference_table(subset.get(), cffTag));
    unsigned int length = 0;
    const char* data = hb_blob_get_data(table.get(), &length);
    // Copies the bytes, as the table's blob is released on return.
    QByteArray out(data, qsizetype(length));
    if (out.isEmpty() || out.size() >= cff.size() || CffReader(out).glyphCount() != glyphs)
        return std::nullopt;
    return out;
}

namespace {

// The program compacted when it is a CFF stream that shrinks; otherwise left as it is.
void compactFontProgram(QPDFObjectHandle stream) {
    QPDFObjectHandle subtype = stream.getDict().getKey("/Subtype");
    if (!subtype.isNameAndEquals("/Type1C") && !subtype.isNameAndEquals("/CIDFontType0C"))
        return;
    const std::optional<QByteArray> program = inflatedStreamData(stream);
    if (!program)
        return;
    if (const std::optional<QByteArray> compact = compactedCff(*program))
        replaceWithDeflated(stream, *compact, FlateLevel::Best);
}

} // namespace

void compactCffPrograms(QPDF& document) {
    for (QPDFObjectHandle object : document.getAllObjects())
        if (object.isStream())
            compactFontProgram(object);
}

} // namespace covenly
