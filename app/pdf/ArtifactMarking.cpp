#include "pdf/ArtifactMarking.h"

#include "pdf/PdfError.h"
#include "pdf/StructureTree.h"

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFTokenizer.hh>

#include <set>
#include <string_view>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// Operators that put marks on the page (or set up the path or text that does).
bool draws(std::string_view op) {
    static const std::set<std::string_view> kDrawing{
        "m", "l",  "c", "v", "y",  "h",  "re", "S", "s",  "f",  "F",  "f*", "B",  "B*",
        "b", "b*", "n", "W", "W*", "Tj", "TJ", "'", "\"", "Do", "sh", "BI", "ID", "EI"};
    return kDrawing.contains(op);
}

// Operators an artifact must not enclose: they would leave it unbalanced.
bool structural(std::string_view op) {
    static const std::set<std::string_view> kStructural{"q", "Q", "BT", "ET"};
    return kStructural.contains(op);
}

// Whether a sequence's operands (its tag first) open an artifact already: marking a marked page again
// leaves it as it is.
bool opensArtifact(std::string_view group) {
    const size_t tag = group.find_first_not_of(" \t\r\n\f");
    const std::string_view kArtifact = "/Artifact";
    if (tag == std::string_view::npos || group.substr(tag, kArtifact.size()) != kArtifact)
        return false;
    const size_t after = tag + kArtifact.size();
    return after < group.size() &&
           std::string_view(" \t\r\n\f<").find(group[after]) != std::string_view::npos;
}

// Writes a page's content again with its drawing outside the structure enclosed as artifacts, taking it
// one operator at a time with the operands and white space before it.
class ArtifactWriter {
public:
    explicit ArtifactWriter(size_t size) { out_.reserve(size + size / 8); }

    void handleOperator(std::string_view op, std::string_view group) {
        const bool begins = op == "BDC" || op == "BMC";
        if (depth_ == 0) {
            // A sequence of the structure (or an artifact of its own) ends the artifact; one that is not
            // (the text a cluster of glyphs stands for) is inside it like any drawing.
            const bool ownSequence =
                begins && (group.find("/MCID") != std::string_view::npos || opensArtifact(group));
            if (begins ? !ownSequence : draws(op))
                openArtifact();
            else if (begins || structural(op))
                closeArtifact();
        }
        out_ += group;
        out_ += '\n';
        if (begins)
            ++depth_;
        else if (op == "EMC" && depth_ > 0)
            --depth_;
        else if (op == "EMC")
            throw PdfError(u"a page ends a marked-content sequence it never began"_s);
    }

    std::string finish() {
        closeArtifact();
        return std::move(out_);
    }

private:
    void openArtifact() {
        if (!open_)
            out_ += "/Artifact BMC\n";
        open_ = true;
    }

    void closeArtifact() {
        if (open_)
            out_ += "EMC\n";
        open_ = false;
    }

    std::string out_;
    int depth_ = 0;
    bool open_ = false;
};

} // namespace

std::string markedAsArtifacts(const std::string& content) {
    // The tokenizer reads the bytes in place; nothing writes through the buffer.
    Buffer buffer(reinterpret_cast<unsigned char*>(const_cast<char*>(content.data())), content.size());
    const auto input = std::make_shared<BufferInputSource>("page content", &buffer);
    QPDFTokenizer tokenizer;
    tokenizer.allowEOF();
    ArtifactWriter writer(content.size());
    const std::string_view text(content);
    size_t groupStart = std::string_view::npos;
    bool inlineImage = false;
    while (true) {
        const QPDFTokenizer::Token token = tokenizer.readToken(input, "page content", true);
        if (token.getType() == QPDFTokenizer::tt_bad)
            throw PdfError(u"a page's content cannot be read: "_s +
                           QString::fromStdString(token.getErrorMessage()));
        if (token.getType() == QPDFTokenizer::tt_eof)
            break;
        // The white space between an operator and what follows it is not kept.
        if (groupStart == std::string_view::npos)
            groupStart = size_t(input->getLastOffset());
        if (token.getType() != QPDFTokenizer::tt_word)
            continue;
        const std::string& op = token.getValue();
        // An inline image is one unit from BI to EI; its data, after ID and the character that ends it,
        // is read as one token.
        if (op == "BI") {
            inlineImage = true;
            continue;
        }
        if (op == "ID" && inlineImage) {
            char delimiter = 0;
            input->read(&delimiter, 1);
            tokenizer.expectInlineImage(input);
            if (tokenizer.readToken(input, "page content", true).getType() != QPDFTokenizer::tt_inline_image)
                throw PdfError(u"a page's inline image does not end"_s);
            continue;
        }
        if (inlineImage && op != "EI")
            continue;
        inlineImage = false;
        const size_t end = size_t(input->tell());
        writer.handleOperator(op, text.substr(groupStart, end - groupStart));
        groupStart = std::string_view::npos;
    }
    if (inlineImage)
        throw PdfError(u"a page's inline image does not end"_s);
    return writer.finish();
}

PdfFinishingStep artifactMarking() {
    return [](QPDF& pdf) {
        for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            page.getObjectHandle().replaceKey(
                "/Contents", QPDFObjectHandle::newStream(&pdf, markedAsArtifacts(pageContent(page))));
        }
    };
}

} // namespace covenly
