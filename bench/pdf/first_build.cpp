// The first PDF a fresh process builds, as the program builds its first preview: the system font
// configuration already loaded (the widget toolkit loads it on start), the fonts read from the resources,
// and then, on the PDF thread, the warm-up document and the sample contract, or with --cold the sample
// contract alone. Prints the times in milliseconds on one line: fonts, warm-up (0 with --cold), first
// document. first_build.sh runs it in many processes.

#include "model/SampleContract.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfWorker.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#ifndef _WIN32
#include <fontconfig/fontconfig.h>
#endif

#include <cstdio>
#include <cstring>

using namespace covenly;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool cold = argc > 1 && std::strcmp(argv[1], "--cold") == 0;
#ifndef _WIN32
    FcInit();
#endif

    QElapsedTimer clock;
    clock.start();
    const PdfFontSet fonts = loadPdfFonts().result();
    const double fontsMs = clock.nsecsElapsed() / 1e6;

    double warmUpMs = 0;
    if (!cold) {
        clock.restart();
        PdfWorker::warmUp(fonts).waitForFinished();
        warmUpMs = clock.nsecsElapsed() / 1e6;
    }
    clock.restart();
    const QByteArray pdf =
        PdfWorker::run([&fonts] { return renderContractPdf(sampleContract(), fonts); }).result();
    const double firstMs = clock.nsecsElapsed() / 1e6;
    if (pdf.isEmpty())
        return 1;
    std::printf("%.2f %.2f %.2f\n", fontsMs, warmUpMs, firstMs);
    return 0;
}
