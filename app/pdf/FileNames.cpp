#include "pdf/FileNames.h"

#include "model/TextRules.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

constexpr qsizetype kMaxSlugLength = 60;

QString nameSource(const ContractRecord& record) {
    return isBlank(record.contractNumber) ? record.agreementTitle : record.contractNumber;
}

} // namespace

QString fileNameSlug(const QString& text) {
    static const QRegularExpression unsafeRun(u"[^A-Za-z0-9_-]+"_s);
    QString slug = trimmedText(text);
    slug.replace(unsafeRun, u"-"_s);
    qsizetype first = 0;
    while (first < slug.size() && slug.at(first) == u'-') {
        ++first;
    }
    qsizetype end = slug.size();
    while (end > first && slug.at(end - 1) == u'-') {
        --end;
    }
    slug = slug.mid(first, end - first);
    // The cut may leave a hyphen at the end; it is kept, so names stay stable as the source grows.
    slug.truncate(kMaxSlugLength);
    return slug.isEmpty() ? u"contract"_s : slug;
}

QString contractFileName(const ContractRecord& record) {
    return fileNameSlug(nameSource(record)) + u".pdf"_s;
}

QString reviewLogFileName(const ContractRecord& record) {
    return fileNameSlug(nameSource(record)) + u"-review-log.pdf"_s;
}

} // namespace covenly
