#pragma once

#include "base/Result.h"

#include <QSet>
#include <QString>

namespace covenly::cli {

// Hands out the output paths of a batch: each wanted file name in the folder, or the first of "-2",
// "-3", ... before its extension when the folder already has an entry of that name or an earlier output
// of the batch took it. Existing files are never chosen, so none is replaced.
class BatchNames {
public:
    explicit BatchNames(QString folder);

    // The path for a file name such as "CTR-0001.pdf", or why no name like it can be had (it is too long
    // for the file system, the folder cannot be searched), in the system's words.
    Result<QString> claim(const QString& fileName);

private:
    Result<bool> isFree(const QString& fileName) const;

    QString folder_;
    QSet<QString> claimed_;
};

// The input's file name without its folder and its last extension, with ".pdf": "in/a.b.json" gives
// "a.b.pdf".
QString outputNameOfInput(const QString& input);

} // namespace covenly::cli
