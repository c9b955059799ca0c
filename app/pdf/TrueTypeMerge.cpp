/*
 * Joins two TrueType programs into one and answers questions about single programs. readProgram
 * checks a program and splits it into tables, glyph outlines and metrics; withGlyphsAppended puts
 * the second program's glyphs after the first's, renumbers the components of its composite glyphs,
 * and rewrites the tables that depend on the glyph set. sfnt then lays the tables out as a file
 * with new checksums. The Unicode lookup goes through HarfBuzz instead and does not use this
 * reader.
 */
#include "pdf/TrueTypeMerge.h"

#include <hb.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace covenly {

namespace {

// The four letters as a big-endian number, as in the table directory: "head" is 0x68656164.
quint32 tagOf(const char (&name)[5]) {
    return quint32(uchar(name[0])) << 24 | quint32(uchar(name[1])) << 16 | quint32(uchar(name[2])) << 8 |
           quint32(uchar(name[3]));
}

// The readers and writers below check no bounds; callers must have made sure that the bytes exist.
uint u16(const QByteArray& data, qsizetype at) {
    return uint(uchar(data[at])) << 8 | uchar(data[at + 1]);
}
int s16(const QByteArray& data, qsizetype at) {
    return qint16(quint16(u16(data, at)));
}
quint32 u32(const QByteArray& data, qsizetype at) {
    return quint32(u16(data, at)) << 16 | u16(data, at + 2);
}
// Keeps the low 16 bits, so negative values come out in two's complement: -2 is written as FF FE.
void put16(QByteArray& data, qsizetype at, int value) {
    data[at] = char((value >> 8) & 0xff);
    data[at + 1] = char(value & 0xff);
}
void put32(QByteArray& data, qsizetype at, quint32 value) {
    put16(data, at, int(value >> 16));
    put16(data, at + 2, int(value & 0xffff));
}
void append16(QByteArray& data, int value) {
    data += char((value >> 8) & 0xff);
    data += char(value & 0xff);
}
void append32(QByteArray& data, quint32 value) {
    append16(data, int(value >> 16));
    append16(data, int(value & 0xffff));
}

// Sums big-endian 32-bit words, wrapping on overflow, with a short last word filled up with zeros:
// the bytes 01 02 03 04 05 give 0x01020304 + 0x05000000 = 0x06020304.
quint32 checksum(const QByteArray& table) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = word << 8 | (i + k < table.size() ? uchar(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// One program's tables by tag, and its glyphs read through them.
struct Program {
    std::map<quint32, QByteArray> tables;
    int glyphCount = 0;
    std::vector<QByteArray> glyphs;            // each glyph's glyf bytes
    std::vector<std::pair<uint, int>> metrics; // advance and left side bearing per glyph

    // Null when the table is absent; otherwise the pointer lasts as long as the Program and its
    // map entry.
    const QByteArray* table(const char (&name)[5]) const { return table(tagOf(name)); }
    const QByteArray* table(quint32 tag) const {
        const auto found = tables.find(tag);
        return found == tables.end() ? nullptr : &found->second;
    }
};

// Everything that later code reads at fixed offsets is checked here, so a Program that is returned
// has the six tables below at sufficient size and one outline and one metric for each glyph.
std::optional<Program> readProgram(const QByteArray& font) {
    if (font.size() < 12 || (u32(font, 0) != 0x00010000 && u32(font, 0) != tagOf("true")))
        return std::nullopt;
    Program program;
    const uint tableCount = u16(font, 4);
    if (12 + qsizetype(tableCount) * 16 > font.size())
        return std::nullopt;
    for (uint i = 0; i < tableCount; ++i) {
        const qsizetype entry = 12 + qsizetype(i) * 16;
        const quint32 offset = u32(font, entry + 8);
        const quint32 length = u32(font, entry + 12);
        // Added in 64 bits, as offset and length could wrap around in 32.
        if (qint64(offset) + length > font.size())
            return std::nullopt;
        program.tables[u32(font, entry)] = font.mid(offset, length);
    }
    const QByteArray* head = program.table("head");
    const QByteArray* hhea = program.table("hhea");
    const QByteArray* maxp = program.table("maxp");
    const QByteArray* loca = program.table("loca");
    const QByteArray* glyf = program.table("glyf");
    const QByteArray* hmtx = program.table("hmtx");
    // These sizes cover each fixed offset used here and in withGlyphsAppended, such as the maxp
    // fields up to byte 31, which only version 1.0 of that table has.
    if (!head || !hhea || !maxp || !loca || !glyf || !hmtx || head->size() < 54 || hhea->size() < 36 ||
        maxp->size() < 32 || u32(*maxp, 0) != 0x00010000)
        return std::nullopt;
    program.glyphCount = int(u16(*maxp, 4));
    const bool longOffsets = s16(*head, 50) == 1;
    // loca has one entry more than there are glyphs, as each glyph ends where the next begins.
    const qsizetype locaSize = qsizetype(program.glyphCount + 1) * (longOffsets ? 4 : 2);
    const uint longMetrics = u16(*hhea, 34);
    if (program.glyphCount == 0 || loca->size() < locaSize || longMetrics == 0 ||
        longMetrics > uint(program.glyphCount) ||
        hmtx->size() < qsizetype(longMetrics) * 4 + qsizetype(program.glyphCount - int(longMetrics)) * 2)
        return std::nullopt;
    // Short offsets are stored halved: a stored 50 means byte 100.
    const auto locaAt = [&](int glyph) -> qint64 {
        return longOffsets ? qint64(u32(*loca, qsizetype(glyph) * 4))
                           : qint64(u16(*loca, qsizetype(glyph) * 2)) * 2;
    };
    for (int glyph = 0; glyph < program.glyphCount; ++glyph) {
        const qint64 begin = locaAt(glyph);
        const qint64 end = locaAt(glyph + 1);
        if (begin > end || end > glyf->size())
            return std::nullopt;
        program.glyphs.push_back(glyf->mid(begin, end - begin));
        // Glyphs past the last full entry share its advance and have only a bearing of their own.
        // With 5 glyphs and 3 full entries, glyph 4 takes the advance of entry 2 and the bearing
        // at byte 3 * 4 + 1 * 2 = 14.
        const uint metric = std::min(uint(glyph), longMetrics - 1);
        const uint advance = u16(*hmtx, qsizetype(metric) * 4);
        const int bearing =
            uint(glyph) < longMetrics
                ? s16(*hmtx, qsizetype(glyph) * 4 + 2)
                : s16(*hmtx, qsizetype(longMetrics) * 4 + qsizetype(glyph - int(longMetrics)) * 2);
        program.metrics.emplace_back(advance, bearing);
    }
    return program;
}

// A composite glyph with every component's glyph id raised by `shift`; a simple glyph as it is.
std::optional<QByteArray> shiftedComponents(QByteArray glyph, int shift, int glyphCount) {
    // A negative contour count marks a composite glyph. An empty glyph, such as a space, is
    // shorter than the 10-byte header and passes unchanged.
    if (glyph.size() < 10 || s16(glyph, 0) >= 0)
        return glyph;
    constexpr uint argsAreWords = 0x0001, hasScale = 0x0008, moreComponents = 0x0020, hasXYScale = 0x0040,
                   hasTwoByTwo = 0x0080;
    qsizetype at = 10;
    uint flags = moreComponents;
    while (flags & moreComponents) {
        if (at + 4 > glyph.size())
            return std::nullopt;
        flags = u16(glyph, at);
        const uint component = u16(glyph, at + 2);
        // The component must exist in its own program, and its new id must still fit in 16 bits.
        if (int(component) >= glyphCount || int(component) + shift > 0xffff)
            return std::nullopt;
        put16(glyph, at + 2, int(component) + shift);
        // Steps over flags and id, the two arguments and the optional scale to the next component:
        // word arguments with a single scale take 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & argsAreWords) ? 4 : 2);
        at += (flags & hasScale) ? 2 : (flags & hasXYScale) ? 4 : (flags & hasTwoByTwo) ? 8 : 0;
    }
    // The loop checks only the first four bytes of a component, so the last one's arguments could
    // still run past the end.
    if (at > glyph.size())
        return std::nullopt;
    return glyph;
}

QByteArray sfnt(const std::map<quint32, QByteArray>& tables) {
    const int count = int(tables.size());
    int power = 1;
    int log2 = 0;
    // Finds the largest power of two within the count, for the directory's binary search fields:
    // 10 tables give 8 and 3, so the fields are 128, 3 and 160 - 128 = 32.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    append32(out, 0x00010000);
    append16(out, count);
    append16(out, power * 16);
    append16(out, log2);
    append16(out, count * 16 - power * 16);
    qsizetype offset = 12 + qsizetype(count) * 16;
    QByteArray body;
    qsizetype headOffset = -1;
    // The map yields the tags in rising order, as the directory requires. Each table starts on a
    // multiple of four, but its recorded length leaves out the padding.
    for (const auto& [tag, table] : tables) {
        append32(out, tag);
        append32(out, checksum(table));
        append32(out, quint32(offset + body.size()));
        append32(out, quint32(table.size()));
        if (tag == tagOf("head"))
            headOffset = offset + body.size();
        body += table;
        while (body.size() % 4)
            body += '\0';
    }
    out += body;
    // The adjustment is taken over the whole file with its own field at zero, so head must arrive
    // here with that field cleared.
    if (headOffset >= 0)
        put32(out, headOffset + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

} // namespace

std::optional<QByteArray> withGlyphsAppended(const QByteArray& base, const QByteArray& extra) {
    std::optional<Program> a = readProgram(base);
    const std::optional<Program> b = readProgram(extra);
    if (!a || !b || a->glyphCount + b->glyphCount > 0xffff)
        return std::nullopt;
    // Outlines and metrics are copied without scaling, so both must use the same units per em.
    if (u16(*a->table("head"), 18) != u16(*b->table("head"), 18))
        return std::nullopt;
    // A single program has only one of each of these, so both inputs must lack the table or hold
    // the same bytes.
    for (const quint32 hinting : {tagOf("fpgm"), tagOf("prep"), tagOf("cvt ")}) {
        const QByteArray* x = a->table(hinting);
        const QByteArray* y = b->table(hinting);
        if (bool(x) != bool(y) || (x && *x != *y))
            return std::nullopt;
    }

    std::vector<QByteArray> glyphs = a->glyphs;
    std::vector<std::pair<uint, int>> metrics = a->metrics;
    for (int glyph = 0; glyph < b->glyphCount; ++glyph) {
        // Raised by the base's glyph count: with 40 glyphs in the base, component 3 becomes 43.
        std::optional<QByteArray> shifted =
            shiftedComponents(b->glyphs[size_t(glyph)], a->glyphCount, b->glyphCount);
        if (!shifted)
            return std::nullopt;
        glyphs.push_back(std::move(*shifted));
        metrics.push_back(b->metrics[size_t(glyph)]);
    }
    const int total = int(glyphs.size());

    QByteArray glyf;
    QByteArray loca;
    for (const QByteArray& glyph : glyphs) {
        // The offset is recorded before the glyph is added, so an empty glyph gets the same offset
        // as its successor. Padding counts towards the glyph before it.
        append32(loca, quint32(glyf.size()));
        glyf += glyph;
        while (glyf.size() % 4)
            glyf += '\0';
    }
    append32(loca, quint32(glyf.size()));
    QByteArray hmtx;
    // Each glyph gets a full entry, even where the source shared an advance, which is why hhea's
    // count of full entries becomes the total below.
    for (const auto& [advance, bearing] : metrics) {
        append16(hmtx, int(advance));
        append16(hmtx, bearing);
    }

    std::map<quint32, QByteArray> tables = a->tables;
    QByteArray& head = tables[tagOf("head")];
    const QByteArray& otherHead = *b->table("head");
    // Clears the checksum adjustment, which sfnt fills in after summing the file.
    put16(head, 8, 0);
    put16(head, 10, 0);
    // The font's bounding box becomes the union of both: the smaller minimums and the larger
    // maximums.
    put16(head, 36, std::min(s16(head, 36), s16(otherHead, 36)));
    put16(head, 38, std::min(s16(head, 38), s16(otherHead, 38)));
    put16(head, 40, std::max(s16(head, 40), s16(otherHead, 40)));
    put16(head, 42, std::max(s16(head, 42), s16(otherHead, 42)));
    // Marks loca as holding long offsets, as written above.
    put16(head, 50, 1);
    QByteArray& hhea = tables[tagOf("hhea")];
    const QByteArray& otherHhea = *b->table("hhea");
    // The largest advance, the smallest side bearings and the largest extent must hold for the
    // glyphs of both programs.
    put16(hhea, 10, int(std::max(u16(hhea, 10), u16(otherHhea, 10))));
    for (const qsizetype field : {12, 14})
        put16(hhea, field, std::min(s16(hhea, field), s16(otherHhea, field)));
    put16(hhea, 16, std::max(s16(hhea, 16), s16(otherHhea, 16)));
    put16(hhea, 34, total);
    QByteArray& maxp = tables[tagOf("maxp")];
    const QByteArray& otherMaxp = *b->table("maxp");
    put16(maxp, 4, total);
    // The remaining maxp fields are limits a renderer may size its memory by, so each takes the
    // larger value.
    for (qsizetype field = 6; field < 32; field += 2)
        put16(maxp, field, int(std::max(u16(maxp, field), u16(otherMaxp, field))));
    tables[tagOf("glyf")] = glyf;
    tables[tagOf("loca")] = loca;
    tables[tagOf("hmtx")] = hmtx;
    return sfnt(tables);
}

std::optional<int> trueTypeGlyphCount(const QByteArray& program) {
    // Reads the whole program, so damage in another required table also gives nothing, even if
    // maxp is intact.
    const std::optional<Program> read = readProgram(program);
    return read ? std::optional<int>(read->glyphCount) : std::nullopt;
}

std::optional<int> trueTypeGlyphForUnicode(const QByteArray& program, char32_t codePoint) {
    // The blob refers to the program's bytes without copying them, which is enough as it is
    // released before returning.
    hb_blob_t* blob =
        hb_blob_create(program.constData(), uint(program.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    hb_codepoint_t glyph = 0;
    // The nominal glyph is the plain cmap entry, with no shaping or substitution.
    const bool found = hb_font_get_nominal_glyph(font, codePoint, &glyph);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return found ? std::optional<int>(int(glyph)) : std::nullopt;
}

} // namespace covenly
