/*
 * Turns a tagged PDF into one line of text per structure element that holds content, in two
 * passes. The first runs each page's content stream through TextCollector, which decodes the shown
 * strings with the current font's ToUnicode map and files the text under page and MCID. The second
 * has read() descend from the structure tree root and look those texts up, so the texts of all
 * pages must be collected before the walk starts.
 */
#include "StructureText.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <QRegularExpression>

#include <map>

namespace covenly::test {

using namespace Qt::StringLiterals;

namespace {

// A font's codes and the text each stands for.
struct CodeMap {
    int width = 1; // bytes per code
    std::map<uint32_t, QString> text;
};

// Reads big-endian UTF-16 units from hex: 00660069 becomes "fi", so one code can stand for several
// letters. A surrogate pair stays two QChars, and an odd last byte is dropped.
QString utf16Hex(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    QString s;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        s += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return s;
}

CodeMap readToUnicode(QPDFObjectHandle font) {
    CodeMap map;
    QPDFObjectHandle stream = font.getKey("/ToUnicode");
    if (!stream.isStream())
        return map;
    const std::shared_ptr<Buffer> data = stream.getStreamData();
    const QString cmap =
        QString::fromLatin1(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
    static const QRegularExpression range(u"<([0-9a-fA-F]+)>\\s*<([0-9a-fA-F]+)>\\s*<([0-9a-fA-F]+)>"_s);
    static const QRegularExpression single(u"<([0-9a-fA-F]+)>\\s*<([0-9a-fA-F]+)>"_s);
    static const QRegularExpression section(u"begin(bfchar|bfrange)(.*?)end\\1"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto s = section.globalMatch(cmap); s.hasNext();) {
        const auto block = s.next();
        const bool isRange = block.captured(1) == u"bfrange"_s;
        const QString body = block.captured(2);
        // A bfrange entry is three hex strings and a bfchar entry two; the pair pattern on a range
        // body would take the end of the range for the text.
        for (auto m = (isRange ? range : single).globalMatch(body); m.hasNext();) {
            const auto e = m.next();
            // Two hex digits make a byte, so <0041> gives a width of 2. The last entry read
            // decides how show() cuts every string of this font.
            map.width = int(e.captured(1).size() / 2);
            const uint32_t from = e.captured(1).toUInt(nullptr, 16);
            if (!isRange) {
                map.text[from] = utf16Hex(e.captured(2));
                continue;
            }
            const uint32_t to = e.captured(2).toUInt(nullptr, 16);
            QString first = utf16Hex(e.captured(3));
            // <0003> <0005> <0041> maps 3 to A, 4 to B and 5 to C: only the last UTF-16 unit
            // counts up. An empty text ends the loop at once, because back() needs a character.
            for (uint32_t c = from; c <= to && !first.isEmpty(); ++c) {
                map.text[c] = first;
                first.back() = QChar(char16_t(first.back().unicode() + 1));
            }
        }
    }
    return map;
}

using PageTexts = std::map<std::pair<QPDFObjGen, int>, QString>; // (page, MCID) -> text

// Receives the content stream token by token: operands pile up until their operator arrives, then
// are cleared, while the stack mirrors the open marked-content sequences. Each page needs its own
// collector, since font names are looked up in that page's resources.
class TextCollector : public QPDFObjectHandle::ParserCallbacks {
public:
    TextCollector(QPDFPageObjectHelper page, PageTexts& out)
        : page_(page.getObjectHandle().getObjGen())
        , fonts_(page.getObjectHandle().getKey("/Resources").getKey("/Font"))
        , out_(out) {}

    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "BDC" || op == "BMC") {
            Sequence s;
            if (op == "BDC" && operands_.size() == 2 && operands_[1].isDictionary()) {
                QPDFObjectHandle props = operands_[1];
                if (props.getKey("/MCID").isInteger())
                    s.mcid = props.getKey("/MCID").getIntValueAsInt();
                if (props.getKey("/ActualText").isString()) {
                    s.replaces = true;
                    append(QString::fromStdString(props.getKey("/ActualText").getUTF8Value()));
                }
            }
            stack_.push_back(s);
        } else if (op == "EMC" && !stack_.empty()) {
            stack_.pop_back();
        } else if (op == "Tf" && !operands_.empty() && operands_.front().isName()) {
            const std::string name = operands_.front().getName();
            if (!maps_.contains(name))
                maps_[name] = readToUnicode(fonts_.getKey(name));
            // The pointer stays valid while further fonts are added, because std::map does not
            // move its elements.
            font_ = &maps_[name];
        } else if (op == "Tj" || op == "'" || op == "\"" || op == "TJ") {
            for (QPDFObjectHandle operand : operands_) {
                if (operand.isString())
                    show(operand.getStringValue());
                for (int i = 0; operand.isArray() && i < operand.getArrayNItems(); ++i)
                    if (operand.getArrayItem(i).isString())
                        show(operand.getArrayItem(i).getStringValue());
            }
        }
        operands_.clear();
    }

    void handleEOF() override {}

private:
    struct Sequence {
        int mcid = -1;
        bool replaces = false; // its /ActualText stands for the glyphs inside
    };

    // Text goes to the innermost open sequence that has an MCID, past any nested ones without.
    // Where no open sequence has one, the text is dropped.
    void append(const QString& text) {
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
            if (it->mcid >= 0) {
                out_[{page_, it->mcid}] += text;
                return;
            }
    }

    void show(const std::string& bytes) {
        if (!font_)
            return;
        for (const Sequence& s : stack_)
            if (s.replaces)
                return;
        // Codes are big-endian: with a width of 2 the bytes 01 and 2C make code 300. Trailing
        // bytes that do not fill a code are ignored.
        for (size_t i = 0; i + size_t(font_->width) <= bytes.size(); i += size_t(font_->width)) {
            uint32_t code = 0;
            for (int b = 0; b < font_->width; ++b)
                code = (code << 8) | uint8_t(bytes[i + size_t(b)]);
            const auto found = font_->text.find(code);
            append(found == font_->text.end() ? u"\ufffd"_s : found->second);
        }
    }

    QPDFObjGen page_;
    QPDFObjectHandle fonts_;
    PageTexts& out_;
    std::map<std::string, CodeMap> maps_;
    const CodeMap* font_ = nullptr;
    std::vector<QPDFObjectHandle> operands_;
    std::vector<Sequence> stack_;
};

// The element's own line is added after its kids are gone through, so the lines of child elements
// come before that of a parent with content of its own.
void read(QPDF& pdf, QPDFObjectHandle element, const PageTexts& texts, QStringList& out) {
    QPDFObjectHandle page = element.getKey("/Pg");
    QString text;
    bool holdsContent = false;
    std::vector<QPDFObjectHandle> kids = element.getKey("/K").isArray()
                                             ? element.getKey("/K").getArrayAsVector()
                                         : element.getKey("/K").isNull() ? std::vector<QPDFObjectHandle>{}
                                                                         : std::vector{element.getKey("/K")};
    for (QPDFObjectHandle kid : kids) {
        if (kid.isInteger() || (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/MCR"))) {
            // A marked-content reference may name its own page, which lets one element span a page
            // break; a bare integer belongs to the element's /Pg.
            QPDFObjectHandle p = kid.isDictionary() && kid.hasKey("/Pg") ? kid.getKey("/Pg") : page;
            const int mcid =
                kid.isInteger() ? kid.getIntValueAsInt() : kid.getKey("/MCID").getIntValueAsInt();
            const auto found = texts.find({p.getObjGen(), mcid});
            text += found == texts.end() ? QString() : found->second;
            // Set even when no text was found, so that an element with empty content still gives a
            // line.
            holdsContent = true;
        } else if (kid.isDictionary() && kid.getKey("/Type").isNameAndEquals("/OBJR")) {
            QPDFObjectHandle annotation = kid.getKey("/Obj");
            if (annotation.getKey("/Subtype").isNameAndEquals("/Widget")) {
                text += QString::fromStdString(annotation.getKey("/TU").getUTF8Value());
                holdsContent = true;
            }
        } else if (kid.isDictionary() && kid.hasKey("/S")) {
            read(pdf, kid, texts, out);
        }
    }
    if (holdsContent)
        out << QString::fromStdString(element.getKey("/S").getName()).mid(1) + u": "_s + text;
}

} // namespace

QStringList structureText(const QByteArray& bytes) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    // QPDF reads from this buffer without copying it, so bytes has to outlive pdf.
    pdf.processMemoryFile("read.pdf", bytes.constData(), size_t(bytes.size()));
    PageTexts texts;
    for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        TextCollector collector(page, texts);
        page.parseContents(&collector);
    }
    QStringList out;
    QPDFObjectHandle root = pdf.getRoot().getKey("/StructTreeRoot");
    QPDFObjectHandle k = root.getKey("/K");
    for (QPDFObjectHandle kid : k.isArray() ? k.getArrayAsVector() : std::vector{k})
        if (kid.isDictionary())
            read(pdf, kid, texts, out);
    return out;
}

} // namespace covenly::test
