#include "pdf/ArtifactMarking.h"

#include "pdf/PdfError.h"
#include "pdf/StructureTree.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <set>
#include <string_view>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// Operators that put marks on the page (or set up the path or text that does).
bool draws(const std::string& op) {
    static const std::set<std::string> kDrawing{"m",  "l",  "c",  "v",  "y",  "h",  "re", "S", "s",  "f",
                                                "F",  "f*", "B",  "B*", "b",  "b*", "n",  "W", "W*", "Tj",
                                                "TJ", "'",  "\"", "Do", "sh", "BI", "ID", "EI"};
    return kDrawing.contains(op);
}

// Operators an artifact must not enclose: they would leave it unbalanced.
bool structural(const std::string& op) {
    static const std::set<std::string> kStructural{"q", "Q", "BT", "ET"};
    return kStructural.contains(op);
}

// Whether a sequence's operands (its tag first) open an artifact already: marking a marked page again
// leaves it as it is.
bool opensArtifact(const std::string& group) {
    const size_t tag = group.find_first_not_of(" \t\r\n\f");
    const std::string_view kArtifact = "/Artifact";
    if (tag == std::string::npos || group.compare(tag, kArtifact.size(), kArtifact) != 0)
        return false;
    const size_t after = tag + kArtifact.size();
    return after < group.size() &&
           std::string_view(" \t\r\n\f<").find(group[after]) != std::string_view::npos;
}

class ArtifactWriter : public QPDFObjectHandle::ParserCallbacks {
public:
    explicit ArtifactWriter(const std::string& content)
        : content_(content) {}

    void handleObject(QPDFObjectHandle object, size_t offset, size_t length) override {
        if (groupStart_ == std::string::npos)
            groupStart_ = offset;
        if (!object.isOperator())
            return;
        const std::string op = object.getOperatorValue();
        // An inline image is one unit from BI to EI.
        if (op == "BI" || op == "ID") {
            inlineImage_ = true;
            return;
        }
        inlineImage_ = false;
        const std::string group = content_.substr(groupStart_, offset + length - groupStart_);
        groupStart_ = std::string::npos;
        const bool begins = op == "BDC" || op == "BMC";
        if (depth_ == 0) {
            // A sequence of the structure (or an artifact of its own) ends the artifact; one that is not
            // (the text a cluster of glyphs stands for) is inside it like any drawing.
            if (begins && (group.find("/MCID") != std::string::npos || opensArtifact(group)))
                closeArtifact();
            else if (begins || draws(op))
                openArtifact();
            else if (structural(op))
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

    void handleEOF() override {
        if (inlineImage_)
            throw PdfError(u"a page's inline image does not end"_s);
        closeArtifact();
    }

    std::string result() const { return out_; }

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

    const std::string& content_;
    std::string out_;
    size_t groupStart_ = std::string::npos;
    int depth_ = 0;
    bool open_ = false;
    bool inlineImage_ = false;
};

} // namespace

std::string markedAsArtifacts(const std::string& content) {
    QPDF scratch;
    scratch.emptyPDF();
    ArtifactWriter writer(content);
    QPDFObjectHandle::parseContentStream(QPDFObjectHandle::newStream(&scratch, content), &writer);
    return writer.result();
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
