// Writes a contract whose logo is a valid 64 KB PNG declaring 23,000 x 23,000 pixels, for measuring what
// building its PDF costs (logo_peak_memory.sh).
#include "PngChunks.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hostile_logo_contract OUTPUT.json\n");
        return 2;
    }
    const QByteArray png = covenly::test::blankBilevelPng(23'000, 23'000);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) ||
        out.write("{\"agreementTitle\":\"Website Redesign\",\"partyAName\":\"Northstar "
                  "Studio\",\"partyBName\":\"Client\",\"logo\":\"" +
                  png.toBase64() + "\"}") < 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("logo PNG: %lld bytes\n", static_cast<long long>(png.size()));
    return 0;
}
