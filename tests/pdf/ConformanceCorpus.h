#pragma once

// Every kind of PDF the program and the command-line tool write, over the inputs that stretch them: the
// three templates, every script, the largest contract, the longest review log, the changes documents, the
// logos (CMYK and YCCK JPEG, PNG with alpha) and document information full of markup and control
// characters. The conformance checks run over it.

#include <QByteArray>
#include <QList>
#include <QString>

namespace covenly::test {

struct CorpusDocument {
    QString name;
    QByteArray pdf;
};

// Built on the first call, then kept for the process.
const QList<CorpusDocument>& conformanceCorpus();

} // namespace covenly::test
