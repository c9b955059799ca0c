/*
 * Feeds image files to the logo code at three depths and checks what ends up stored, shown or
 * printed. The lowest level hands raw bytes to prepareLogo and decodes the base64 it returns. The
 * next runs the same files through AppState, the picker control and drops on a party card,
 * checking the draft, the pending save and the message. The last builds PDFs from records with a
 * logo and inspects the embedded images and rendered pixels. Each test starts from a fresh
 * AppState over a cleared store, and asynchronous results must be settled or waited for before
 * they are read.
 */
#include "LogoFixtures.h"
#include "export/FakeFileDialogs.h"
#include "pdf/PdfReadBack.h"
#include "support/TestSupport.h"

#include "editor/LogoControl.h"
#include "editor/PartyCards.h"
#include "images/PrepareLogo.h"
#include "model/SampleContract.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfFontSet.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "theme/Theme.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/Snackbar.h"

#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::test;
using namespace covenly::testing;

namespace {

// Runs one preparation to its end, so the tests can treat it as a plain call. A timeout comes back
// as a result with no image and a message that matches none of the expected texts, so it shows up
// as an ordinary test failure.
LogoResult prepared(const QByteArray& bytes) {
    QFuture<LogoResult> future = prepareLogo(bytes);
    if (!settle(future)) {
        return {std::nullopt, u"timed out"_s};
    }
    // Read after settle has succeeded, because result() on an unfinished future would block the
    // test.
    return future.result();
}

// Every row of the PNG's image data uses the Paeth filter, and the stream says it was deflated at the
// highest level.
bool paethAtLevel9(const QByteArray& png, const QImage& image, int bytesPerPixel) {
    // A PNG may split its image data over several IDAT chunks. Together they form one zlib stream,
    // so they have to be joined before the header is read or anything is inflated.
    QByteArray idat;
    for (const auto& [type, data] : pngChunks(png)) {
        if (type == "IDAT") {
            idat += data;
        }
    }
    // The top two bits of a zlib stream's second byte record the compression level class, 3 being
    // the highest. A stream starting 78 DA passes (0xDA >> 6 is 3), while one starting 78 9C does
    // not (0x9C >> 6 is 2).
    if (idat.size() < 2 || (quint8(idat[1]) >> 6) != 3) {
        return false;
    }
    // Each row starts with one filter byte. At 120 pixels and 4 bytes a pixel a row is 481 bytes,
    // so 60 rows inflate to 28,860. The sum holds for 8-bit samples without interlacing.
    const qsizetype rowBytes = 1 + qsizetype(image.width()) * bytesPerPixel;
    // qUncompress wants the expected length as four big-endian bytes ahead of the zlib stream,
    // which a PNG does not carry, so it is put in front here.
    const QByteArray raw = qUncompress(bigEndian32(quint32(rowBytes * image.height())) + idat);
    // A failed or short inflate stops here, which keeps the row indexing below inside the buffer.
    if (raw.size() != rowBytes * image.height()) {
        return false;
    }
    for (int y = 0; y < image.height(); ++y) {
        // Filter type 4 is Paeth. One row with another filter is enough to fail the whole image.
        if (raw[y * rowBytes] != 4) {
            return false;
        }
    }
    return true;
}

// Draws an opaque red rounded rectangle on a transparent ground, so the border has alpha 0 and the
// antialiased corners have values in between. At the sizes used here the translucent ellipse lies
// wholly inside the rectangle and blends into opaque pixels. A test that compares the result
// exactly therefore covers clear, partial and full alpha.
QImage transparentBadge(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 30, 40));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, width - 8, height - 8), 12, 12);
    painter.setBrush(QColor(20, 60, 220, 160));
    painter.drawEllipse(QRectF(width / 2.0, 8, height - 16, height - 16));
    return image;
}

// Equality on QImage also compares the pixel format, so both sides are brought to ARGB32 first. An
// RGB32 source then counts as fully opaque and can match a decoded image held in another format.
bool sameArgb(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// A fixture that cannot be opened gives an empty array, which the preparation refuses, so a
// missing file fails the test that uses it.
QByteArray logoFixture(const char* name) {
    QFile file(QStringLiteral(COVENLY_FIXTURES "/logo/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Within what a JPEG's rounding and the renderers' blending leave of a flat colour.
bool closeTo(QColor a, QColor b) {
    // The limit applies to each channel separately and includes 8: against (34, 69, 230), a pixel
    // of (42, 61, 222) is close and one of (43, 69, 230) is not. Alpha is ignored.
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// Counts matches over the whole image, wherever they lie, so a caller need not know where on a
// page a logo was placed.
int pixelsCloseTo(const QImage& image, QColor colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += closeTo(image.pixelColor(x, y), colour) ? 1 : 0;
        }
    }
    return count;
}

} // namespace

// Holds what the tests share: a fresh application state, a window for those that need one, and a
// folder for input files. Qt Test calls the private slots in order and pairs each function with
// the one of the same name ending in _data, which supplies its rows.
class TestLogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test.
    void initTestCase() {
        useProductNames();
        registerInterfaceFonts();
        applyTheme(*qApp, false);
    }
    // Runs before every test and again for every data row, so no row sees the draft or logo of the
    // one before. The store folder is emptied before AppState is constructed, so the new state
    // cannot find an earlier test's data there. The temporary folder, in contrast, is kept for the
    // whole run.
    void init() {
        clearStoreFolder();
        state = std::make_unique<AppState>();
        QVERIFY(folder.isValid());
    }
    // The window goes first: its control was constructed with a reference to the state, which must
    // still exist while the control is destroyed.
    void cleanup() {
        window.reset();
        state.reset();
    }

    void acceptedFormats_data();
    void acceptedFormats();
    void transparentPngKeptAsPng();
    void photoShrunkToLongerSide600();
    void cameraSizedFileIsShrunkAndStored();
    void fileByteLimit_data();
    void fileByteLimit();
    void pixelLimitFromHeader_data();
    void pixelLimitFromHeader();
    void transparencyNeverStoredAsJpeg();
    void exifOrientationStoredUpright();
    void unusableFilesRefused_data();
    void unusableFilesRefused();
    void damageFoundWhateverTheLoggingRules();
    void cmykJpegStoredInItsColours_data();
    void cmykJpegStoredInItsColours();

    void stateOperationStoresOrRefuses_data();
    void stateOperationStoresOrRefuses();
    void pickStoresReplacesAndRemoves();
    void refusedFilesShowMessage_data();
    void refusedFilesShowMessage();
    void unreadableFileChangesNothing();
    void cancelledPickChangesNothing();
    void closedControlShowsNoMessage();
    void droppedFileGoesThroughTheChecks_data();
    void droppedFileGoesThroughTheChecks();

    void storedLogoPrintsInAgreementHeader();
    void storedLogoOverPixelLimitLeftOut_data();
    void storedLogoOverPixelLimitLeftOut();
    void storedCmykJpegPrintsInItsColours_data() { cmykJpegStoredInItsColours_data(); }
    void storedCmykJpegPrintsInItsColours();

private:
    // The window owns the control as its parent, so the returned pointer is valid until the window
    // is reset in cleanup or the test deletes the control itself. The window is also where the
    // tests look for a Snackbar.
    LogoControl* showControl(FileDialogs& dialogs) {
        window = std::make_unique<QWidget>();
        window->resize(520, 200);
        auto* control = new LogoControl(*state, dialogs, window.get());
        control->setGeometry(10, 10, 500, 60);
        window->show();
        return control;
    }
    // Returns the full path, or a null string when the write fails, so a caller that goes on to
    // use the file notices through its own checks.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        return writeRaw(path, bytes) ? path : QString();
    }

    // Declared ahead of the window, so if cleanup has not run, the window is still destroyed
    // before the state it depends on.
    std::unique_ptr<AppState> state;
    std::unique_ptr<QWidget> window;
    QTemporaryDir folder;
};

// At 120 x 60 the badge is already within the 600-pixel limit, so the pixels must come back
// unchanged. The last check covers how the file was written: four bytes a pixel, because the alpha
// channel is kept.
void TestLogo::transparentPngKeptAsPng() {
    const QImage source = transparentBadge(120, 60);
    const LogoResult result = prepared(encodeImage(source, "png"));
    QVERIFY2(result.accepted(), qPrintable(result.message));
    const auto stored = decodeStored(*result.base64);
    QVERIFY(stored);
    QCOMPARE(stored->format, "png"_ba);
    QCOMPARE(stored->image.size(), QSize(120, 60));
    QVERIFY(stored->image.hasAlphaChannel());
    QVERIFY(sameArgb(stored->image, source)); // lossless, alpha included
    QVERIFY(paethAtLevel9(stored->bytes, stored->image, 4));
}

// Each row pairs an input file with the pixels expected back and the colour type of the stored
// PNG. Inputs from lossy encoders carry a null image, which tells the test to skip the pixel
// comparison.
void TestLogo::acceptedFormats_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QImage>("expected");
    QTest::addColumn<int>("pngColourType"); // 0 grey, 2 RGB, 6 RGBA
    QImage logo(90, 45, QImage::Format_RGB32);
    logo.fill(QColor(0x0f, 0x76, 0x6e));
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is converted and encoded below.
    QPainter(&logo).fillRect(10, 10, 30, 20, QColor(250, 250, 250));
    QImage grey = logo.convertToFormat(QImage::Format_Grayscale8);
    // The picture has two colours, so it fits a palette without loss. The row expects the original
    // pixels and colour type 2, meaning that the palette is not carried over to the stored file.
    QImage indexed = logo.convertToFormat(QImage::Format_Indexed8);

    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.setQuality(95);
        writer.write(photoLike(300, 200));
    }
    // FF DA opens a scan in a JPEG. A baseline file of this kind would have one and a progressive
    // one has several, so this makes sure the writer honoured the progressive setting before the
    // row relies on it.
    QVERIFY(progressive.count(QByteArray("\xFF\xDA", 2)) > 1);

    QTest::newRow("PNG") << encodeImage(logo, "png") << logo << 2;
    QTest::newRow("grey PNG") << encodeImage(grey, "png") << grey << 0;
    QTest::newRow("indexed PNG") << encodeImage(indexed, "png") << logo << 2;
    QTest::newRow("lossless WebP") << encodeImage(logo, "webp", 100) << logo << 2;
    QTest::newRow("transparent lossless WebP")
        << encodeImage(transparentBadge(90, 45), "webp", 100) << transparentBadge(90, 45) << 6;
    QTest::newRow("JPEG") << encodeImage(logo, "jpeg", 95) << QImage() << 2;
    QTest::newRow("progressive JPEG") << progressive << QImage() << 2;
}

void TestLogo::acceptedFormats() {
    QFETCH(QByteArray, file);
    QFETCH(QImage, expected);
    QFETCH(int, pngColourType);
    const LogoResult result = prepared(file);
    QVERIFY2(result.accepted(), qPrintable(result.message));
    const auto stored = decodeStored(*result.base64);
    QVERIFY(stored);
    // Small images fit as PNG, which keeps them exactly.
    QCOMPARE(stored->format, "png"_ba);
    // The first chunk is the header: four bytes of width, four of height, one of bit depth, then
    // the colour type at index 9. It is read from the file itself, because a decoded QImage need
    // not show how the samples were stored.
    QCOMPARE(quint8(pngChunks(stored->bytes).first().second.at(9)), quint8(pngColourType));
    if (!expected.isNull()) {
        QVERIFY(sameArgb(stored->image, expected));
    }
}

// The input is scaled by a fifth, 3000 x 2000 to 600 x 400, so the longer side meets the limit and
// the proportions are kept.
void TestLogo::photoShrunkToLongerSide600() {
    const QImage photo = photoLike(3000, 2000);
    QByteArray jpeg;
    // Lowers the quality from 70 in steps of 5 and keeps the first encoding within 140,000 bytes.
    // If even quality 15 is too large, the check after the loop fails and prints the size.
    for (int quality = 70; quality > 10; quality -= 5) {
        jpeg = encodeImage(photo, "jpeg", quality);
        if (jpeg.size() <= 140'000) {
            break;
        }
    }
    QVERIFY2(jpeg.size() <= 140'000, qPrintable(QString::number(jpeg.size())));

    const LogoResult result = prepared(jpeg);
    QVERIFY2(result.accepted(), qPrintable(result.message));
    const auto stored = decodeStored(*result.base64);
    QVERIFY(stored);
    QCOMPARE(stored->image.size(), QSize(600, 400));
    QVERIFY(stored->bytes.size() <= kMaxStoredLogoBytes);
    // Its PNG does not fit, so it is kept as a JPEG.
    QCOMPARE(stored->format, "jpeg"_ba);
}

// A photo straight from a camera or a design tool, megabytes rather than kilobytes: taken and shrunk
// until it fits, not refused for the size of its file.
void TestLogo::cameraSizedFileIsShrunkAndStored() {
    ManualClock clock; // the autosave the stored logo schedules waits for the test
    const QByteArray jpeg = encodeImage(photoLike(4000, 3000), "jpeg", 95);
    // Guards the premise: the file has to be over a megabyte to count as camera-sized, yet within
    // the byte limit, or the refusal for size would be what is tested.
    QVERIFY2(jpeg.size() > 1024 * 1024 && jpeg.size() <= kMaxLogoFileBytes,
             qPrintable(QString::number(jpeg.size())));
    // Goes through the file route, so reading from disk is covered along with shrinking. The
    // longer wait below allows for a twelve-megapixel decode.
    QFuture<std::optional<QString>> done = state->setLogoFromFile(writeFile(u"photo.jpg"_s, jpeg));
    QVERIFY(settle(done, 60000));
    // No message means no refusal, but a file that could not be read also answers this way.
    // Decoding the draft's logo below is what proves that something was stored.
    QCOMPARE(done.result(), std::nullopt);
    const auto stored = decodeStored(state->contract().logo);
    QVERIFY(stored);
    // The longer side goes from 4000 to 600, and 3000 x 600 / 4000 gives 450.
    QCOMPARE(stored->image.size(), QSize(600, 450));
    QVERIFY(stored->bytes.size() <= kMaxStoredLogoBytes);
}

// The two rows sit on either side of the limit, which is itself allowed.
void TestLogo::fileByteLimit_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("20 MB") << qsizetype(kMaxLogoFileBytes) << true;
    QTest::newRow("20 MB and a byte") << qsizetype(kMaxLogoFileBytes + 1) << false;
}

void TestLogo::fileByteLimit() {
    QFETCH(qsizetype, size);
    QFETCH(bool, accepted);
    // The padding brings a small, valid picture to the exact size, so the byte count alone
    // separates the accepted row from the refused one. The size is confirmed first, since being
    // one byte off would move the test away from the boundary.
    const QByteArray file = pngPaddedTo(encodeImage(transparentBadge(64, 32), "png"), size);
    QCOMPARE(file.size(), size);
    const LogoResult result = prepared(file);
    QCOMPARE(result.accepted(), accepted);
    QCOMPARE(result.message, accepted ? QString() : u"Logo must be 20 MB or smaller."_s);
}

// The limit lies at 25 million pixels or just above: 5000 x 5000 is exactly 25,000,000 and
// accepted, and 5001 x 5000 is 25,005,000 and refused. The refused files are small in bytes, so
// their size on disk cannot be the cause.
void TestLogo::pixelLimitFromHeader_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");
    QImage grey(5000, 5000, QImage::Format_Grayscale8);
    grey.fill(128);
    QTest::newRow("5000 x 5000") << encodeImage(grey, "png") << true;
    grey = QImage(5001, 5000, QImage::Format_Grayscale8);
    grey.fill(128);
    const QByteArray over = encodeImage(grey, "png");
    // Keeps the row honest: a file over the byte limit would be refused for that instead, with a
    // different message.
    QVERIFY(over.size() < kMaxLogoFileBytes);
    QTest::newRow("5001 x 5000") << over << false;

    // Headers that claim far more than their data holds: refused before anything is decoded.
    const QByteArray smallPng = encodeImage(transparentBadge(40, 20), "png");
    // The product is 10,000,000,000 pixels, more than a 32-bit integer holds, so a count kept in
    // 32 bits would wrap. The next row has a single line of pixels, so its width alone exceeds the
    // limit.
    QTest::newRow("PNG claiming 100000 x 100000") << pngWithDeclaredSize(smallPng, 100'000, 100'000) << false;
    QTest::newRow("PNG claiming 2^31-1 x 1") << pngWithDeclaredSize(smallPng, 0x7FFFFFFF, 1) << false;
    const QByteArray smallJpeg = encodeImage(photoLike(64, 48), "jpeg", 80);
    QTest::newRow("JPEG claiming 60000 x 60000") << jpegWithDeclaredSize(smallJpeg, 60'000, 60'000) << false;
    // A lossy WebP frame header: 14-bit width and height after the frame tag and the start code.
    QByteArray bigWebp = encodeImage(photoLike(64, 48), "webp", 80);
    // The offsets below hold for a plain lossy file: 12 bytes of RIFF header, 8 of chunk header, 3
    // of frame tag and 3 of start code put the width at 26 and the height at 28. Another chunk
    // type here would mean patching unrelated bytes.
    QVERIFY(bigWebp.mid(12, 4) == "VP8 ");
    // 16383 is the largest value that fits in 14 bits. The two bits above it, which hold a scaling
    // hint, stay zero.
    qToLittleEndian(quint16(16383), bigWebp.data() + 26);
    qToLittleEndian(quint16(16383), bigWebp.data() + 28);
    QTest::newRow("WebP claiming 16383 x 16383") << bigWebp << false;
    // Eight bytes a pixel once decoded: 128 MB, within what the pixel limit admits.
    const QByteArray deep = blankPng(4000, 4000, 16, PngColour::RgbAlpha);
    QVERIFY(deep.size() <= kMaxLogoFileBytes);
    QTest::newRow("16-bit RGBA 4000 x 4000") << deep << true;
}

void TestLogo::pixelLimitFromHeader() {
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    const LogoResult result = prepared(file);
    QCOMPARE(result.accepted(), accepted);
    if (accepted) {
        // Both accepted rows are square, so one expected size serves them: the longer side of 600
        // is also the shorter one.
        QCOMPARE(decodeStored(*result.base64)->image.size(), QSize(600, 600));
    } else {
        QCOMPARE(result.message, u"Use a PNG, JPG or WebP logo."_s);
    }
}

void TestLogo::transparencyNeverStoredAsJpeg() {
    // A photograph with a soft transparent edge: as an opaque image it would be kept as a 600-pixel JPEG.
    QImage photo = photoLike(1200, 800, 11).convertToFormat(QImage::Format_ARGB32);
    // Alpha rises from left to right: 0 at x = 0, 127 at x = 600 and 254 at x = 1199. No pixel
    // reaches 255, so transparency cannot be missed by looking at a few places.
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), 255 * x / photo.width());
        }
    }
    const QByteArray webp = encodeImage(photo, "webp", 60);
    QVERIFY2(webp.size() <= kMaxLogoFileBytes, qPrintable(QString::number(webp.size())));

    // The comparison case: the same photograph without its alpha is kept as a JPEG. This shows
    // that the PNG below is chosen because of the transparency and not because the picture
    // compresses well.
    const LogoResult opaque = prepared(encodeImage(photo.convertToFormat(QImage::Format_RGB32), "webp", 60));
    QVERIFY(opaque.accepted());
    QCOMPARE(decodeStored(*opaque.base64)->format, "jpeg"_ba);

    const LogoResult result = prepared(webp);
    QVERIFY2(result.accepted(), qPrintable(result.message));
    const auto stored = decodeStored(*result.base64);
    QCOMPARE(stored->format, "png"_ba);
    QVERIFY(stored->image.hasAlphaChannel());
    QVERIFY(stored->image.width() < 600);                            // smaller rather than opaque
    // The source is 3:2, and the integer division rounds the height down as the scaling does: a
    // width of 500, for example, would go with a height of 333.
    QCOMPARE(stored->image.height(), stored->image.width() * 2 / 3); // both sides rounded down
}

// Turning clockwise moves the left edge to the top, so 80 x 40 becomes 40 x 80 with red above
// blue. A wrong direction would swap the colours, and a skipped turn would leave the size as it
// was. The colour bounds are loose because the input is a JPEG.
void TestLogo::exifOrientationStoredUpright() {
    // Stored sideways: red on the left, blue on the right; orientation 6 turns it a quarter clockwise.
    QImage sideways(80, 40, QImage::Format_RGB32);
    sideways.fill(Qt::blue);
    QPainter(&sideways).fillRect(0, 0, 40, 40, Qt::red);
    const LogoResult result = prepared(jpegWithOrientation(sideways, 6));
    QVERIFY2(result.accepted(), qPrintable(result.message));
    const auto stored = decodeStored(*result.base64);
    QVERIFY(stored);
    QCOMPARE(stored->image.size(), QSize(40, 80));
    const QColor top = stored->image.pixelColor(20, 10);
    const QColor bottom = stored->image.pixelColor(20, 70);
    QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
    QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
    // Re-encoded without the tag, so no reader turns it a second time.
    QByteArray bytes = stored->bytes;
    // The reader needs a device over the stored bytes, and QBuffer takes a pointer to an array it
    // may modify, hence the local copy.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QCOMPARE(reader.transformation(), QImageIOHandler::TransformationNone);
}

// Covers other formats, files that are no image, and damage in different parts of the three
// accepted formats. The damaged rows start from encodings checked by their signatures, so a
// refusal cannot come from an encoder that wrote something else.
void TestLogo::unusableFilesRefused_data() {
    QTest::addColumn<QByteArray>("file");
    const QImage picture = photoLike(240, 160, 3);
    const QByteArray png = encodeImage(picture, "png");
    const QByteArray jpeg = encodeImage(picture, "jpeg", 90);
    const QByteArray webp = encodeImage(picture, "webp", 80);
    QVERIFY(png.startsWith("\x89PNG") && jpeg.startsWith("\xFF\xD8") && webp.mid(8, 4) == "WEBP");

    QTest::newRow("GIF") << tinyGif();
    QTest::newRow("BMP") << encodeImage(picture, "bmp").left(100'000);
    QTest::newRow("not an image") << QByteArray("just some text, not a picture at all");
    QTest::newRow("empty") << QByteArray();

    QTest::newRow("PNG truncated") << png.left(png.size() / 2);
    QTest::newRow("PNG image data damaged") << damaged(png, png.size() / 2, 16);
    // After the signature and the chunk's length and type, the width starts at byte 16, so offset
    // 18 falls in its low half.
    QTest::newRow("PNG header chunk damaged") << damaged(png, 18, 2, 0x01);

    QTest::newRow("JPEG truncated") << jpeg.left(jpeg.size() * 2 / 3);
    // The last two bytes are the end marker. The image data before it is complete, and the file is
    // refused all the same.
    QTest::newRow("JPEG without its end") << jpeg.left(jpeg.size() - 2);
    // The decoder stops at a marker in the middle of the image data and reports damage.
    QByteArray cut = jpeg;
    cut.replace(jpeg.size() / 2, 2, QByteArray("\xFF\xD9", 2));
    QTest::newRow("JPEG image data damaged") << cut;
    // The picture is 16 x 16 pixels and the file is checked to be within the byte limit, so
    // neither size rule can refuse it. What remains is the number of scans, each of which a
    // decoder would have to work through.
    const QByteArray manyScans = jpegWithRepeatedScan(encodeImage(photoLike(16, 16), "jpeg", 50), 2000);
    QVERIFY(manyScans.size() <= kMaxLogoFileBytes);
    QTest::newRow("JPEG with 2,000 scans") << manyScans;
    QTest::newRow("JPEG tables damaged") << damaged(jpeg, 20, 60, 0x00);

    QTest::newRow("WebP truncated") << webp.left(webp.size() / 2);
    QByteArray badChunk = webp;
    qToLittleEndian(quint32(0x7FFFFFF0), badChunk.data() + 16); // the image chunk's length
    QTest::newRow("WebP chunk length damaged") << badChunk;
    // Offset 23 is the three-byte start code that follows the frame tag.
    QTest::newRow("WebP frame header damaged") << damaged(webp, 23, 3, 0x00);
}

// Every row expects the same message, whatever was wrong with the file.
void TestLogo::unusableFilesRefused() {
    QFETCH(QByteArray, file);
    const LogoResult result = prepared(file);
    QVERIFY(!result.accepted());
    QCOMPARE(result.message, u"Use a PNG, JPG or WebP logo."_s);
}

void TestLogo::damageFoundWhateverTheLoggingRules() {
    // The JPEG decoder reports this damage only through its logging category.
    QByteArray jpeg = encodeImage(photoLike(240, 160, 3), "jpeg", 90);
    // FF D9 is the end-of-image marker, so the decoder meets the end halfway through the picture
    // data.
    jpeg.replace(jpeg.size() / 2, 2, QByteArray("\xFF\xD9", 2));
    // Switches the image readers' categories off, as a user's logging configuration could. The
    // preparation must still notice the damage.
    QLoggingCategory::setFilterRules(u"qt.gui.imageio.*=false"_s);
    const LogoResult result = prepared(jpeg);
    // Reset before the comparison, because a failing QCOMPARE returns at once and would leave the
    // rules in force for the tests that follow.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(result.message, u"Use a PNG, JPG or WebP logo."_s);
}

// Yellow on blue, 160 x 100 pixels, the mark a centred quarter (tests/fixtures/logo/README.md says how the
// files were made). Adobe's CMYK and YCCK files store their inks inverted; taken as they stand, they show
// near-black on dark brown. The colours are the inks' plain conversion: each channel times the black's
// complement.
void TestLogo::cmykJpegStoredInItsColours_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QColor>("field");
    QTest::addColumn<QColor>("mark");
    QTest::newRow("CMYK") << logoFixture("cmyk-yellow-on-blue.jpg") << QColor(34, 69, 230)
                          << QColor(250, 220, 13);
    QTest::newRow("YCCK") << logoFixture("ycck-yellow-on-blue.jpg") << QColor(31, 63, 191)
                          << QColor(245, 211, 15);
}

// The mark covers the middle 80 x 50 of the 160 x 100 pixels, so (10, 10) lies in the field and
// (80, 50) in the centre of the mark. Inks read the wrong way round would fail both colours.
void TestLogo::cmykJpegStoredInItsColours() {
    QFETCH(QByteArray, file);
    QFETCH(QColor, field);
    QFETCH(QColor, mark);
    const LogoResult result = prepared(file);
    QVERIFY2(result.accepted(), qPrintable(result.message));
    const auto stored = decodeStored(*result.base64);
    QVERIFY(stored);
    QCOMPARE(stored->image.size(), QSize(160, 100));
    QVERIFY(closeTo(stored->image.pixelColor(10, 10), field));
    QVERIFY(closeTo(stored->image.pixelColor(80, 50), mark));
}

// Takes one control through its whole cycle: empty, picked, laid out at two widths, and emptied
// again. The button texts and the remove button's visibility are checked on each side, since they
// must follow the draft's logo.
void TestLogo::pickStoresReplacesAndRemoves() {
    FakeFileDialogs dialogs;
    dialogs.chosenPath = writeFile(u"badge.webp"_s, encodeImage(transparentBadge(120, 60), "webp", 100));
    LogoControl* control = showControl(dialogs);
    QCOMPARE(control->pickButton()->text(), u"Add logo"_s);
    QVERIFY(control->removeButton()->isHidden());
    QCOMPARE(control->caption()->text(), u"PNG, JPG or WebP, up to 20 MB"_s);

    // The spy is connected before the click, so the signal cannot be missed however soon it comes.
    QSignalSpy finished(control, &LogoControl::pickingFinished);
    QTest::mouseClick(control->pickButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QCOMPARE(dialogs.calls.size(), 1);
    QCOMPARE(dialogs.calls[0].options.type, FileType::Custom);
    QCOMPARE(dialogs.calls[0].options.allowedExtensions,
             QStringList({u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s}));

    const auto stored = decodeStored(state->contract().logo);
    QVERIFY(stored);
    QCOMPARE(stored->format, "png"_ba);
    QCOMPARE(stored->image.size(), QSize(120, 60));
    QCOMPARE(state->statusMessage(), u"Saving…"_s);
    QCOMPARE(control->pickButton()->text(), u"Replace logo"_s);
    QVERIFY(!control->removeButton()->isHidden());
    QVERIFY(!Snackbar::current(window.get()));

    // One line while there is room, wrapping when there is not.
    QTRY_COMPARE(control->caption()->y() > control->pickButton()->geometry().bottom(), false);
    // Narrows the control and gives it the height it asks for at that width. The position is then
    // polled, since the layout may move the caption later than the resize.
    control->resize(300, control->heightForWidth(300));
    QTRY_VERIFY(control->caption()->y() > control->pickButton()->geometry().bottom());
    // QRect::bottom() is the last row inside the rectangle, so one is added to get a height: a
    // caption at y 40 and 16 high has its bottom at 55 and needs 56.
    QCOMPARE(control->heightForWidth(300), control->caption()->geometry().bottom() + 1);

    // Removing reads no file and is checked without waiting, so the draft and the buttons must
    // change within the click.
    QTest::mouseClick(control->removeButton(), Qt::LeftButton);
    QVERIFY(state->contract().logo.isEmpty());
    QCOMPARE(control->pickButton()->text(), u"Add logo"_s);
    QVERIFY(control->removeButton()->isHidden());
}

// The operation the picker and the drop share, without a control: what it stores, what it says, and
// that a refused or unreadable file leaves the draft (and its current logo) as it was.
void TestLogo::stateOperationStoresOrRefuses_data() {
    // The accepted and refused cases mix files with bare bytes. A GIF under a .png name shows that
    // the content decides and not the extension, and the two padded files lie on either side of
    // the byte limit.
    QTest::addColumn<QString>("name"); // empty: the bytes are given, not a file
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // empty: stored
    const QByteArray badge = encodeImage(transparentBadge(120, 60), "png");
    QTest::newRow("PNG file") << u"badge.png"_s << badge << QString();
    QTest::newRow("PNG bytes") << QString() << badge << QString();
    QTest::newRow("GIF named .png") << u"logo.png"_s << tinyGif() << u"Use a PNG, JPG or WebP logo."_s;
    QTest::newRow("empty file") << u"empty.png"_s << QByteArray() << u"Use a PNG, JPG or WebP logo."_s;
    QTest::newRow("not an image") << QString() << "just some text"_ba << u"Use a PNG, JPG or WebP logo."_s;
    QTest::newRow("over 20 MB") << u"big.png"_s << pngPaddedTo(badge, kMaxLogoFileBytes + 1)
                                << u"Logo must be 20 MB or smaller."_s;
    QTest::newRow("20 MB exactly") << u"edge.png"_s << pngPaddedTo(badge, kMaxLogoFileBytes) << QString();
}

void TestLogo::stateOperationStoresOrRefuses() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    ManualClock clock; // the autosave the stored logo schedules waits for the test
    const QString before = u"iVBORw0KGgo="_s;
    // Written straight into the record, so it schedules no save. A save found pending at the end
    // must therefore come from the operation under test, and a refused file can be seen to leave
    // this value alone.
    StateAccess::contract(*state).logo = before;
    QFuture<std::optional<QString>> done =
        name.isEmpty() ? state->setLogoFromBytes(bytes) : state->setLogoFromFile(writeFile(name, bytes));
    QVERIFY(settle(done));
    if (message.isEmpty()) {
        // Success is silent here: no message is returned, and the new logo, the status text and
        // the pending autosave are the evidence.
        QCOMPARE(done.result(), std::nullopt);
        const auto stored = decodeStored(state->contract().logo);
        QVERIFY(stored);
        QCOMPARE(stored->image.size(), QSize(120, 60));
        QCOMPARE(state->statusMessage(), u"Saving…"_s);
        QVERIFY(state->saveScheduled());
    } else {
        QCOMPARE(done.result(), std::optional(message));
        QCOMPARE(state->contract().logo, before);
        // A refusal must not cause a save, since nothing in the draft has changed.
        QVERIFY(!state->saveScheduled());
    }
}

void TestLogo::refusedFilesShowMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("GIF named .png") << u"logo.png"_s << tinyGif() << u"Use a PNG, JPG or WebP logo."_s;
    QTest::newRow("reported size over the limit")
        << u"big.png"_s << pngPaddedTo(encodeImage(transparentBadge(64, 32), "png"), kMaxLogoFileBytes + 1)
        << u"Logo must be 20 MB or smaller."_s;
}

// Follows a refusal through the control: the finished signal still comes, the existing logo stays,
// and the reason appears in a Snackbar. The Snackbar is looked up without further waiting, so it
// must be up once the signal has been seen.
void TestLogo::refusedFilesShowMessage() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    StateAccess::contract(*state).logo = u"iVBORw0KGgo="_s;
    FakeFileDialogs dialogs;
    dialogs.chosenPath = writeFile(name, bytes);
    LogoControl* control = showControl(dialogs);
    QSignalSpy finished(control, &LogoControl::pickingFinished);
    control->pickButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);

    QCOMPARE(state->contract().logo, u"iVBORw0KGgo="_s);
    Snackbar* shown = Snackbar::current(window.get());
    QVERIFY(shown);
    QCOMPARE(shown->text(), message);
}

// Aims files at the card and at a text field on it. Each position is used for an accepted and a
// refused file, so the field changes neither the storing nor the message.
void TestLogo::droppedFileGoesThroughTheChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("overAField");
    QTest::addColumn<QString>("message"); // empty: stored
    const QByteArray badge = encodeImage(transparentBadge(120, 60), "png");
    QTest::newRow("PNG on the card") << u"badge.png"_s << badge << false << QString();
    // The fields refuse the file, and the card under them takes it.
    QTest::newRow("PNG over a field") << u"badge.png"_s << badge << true << QString();
    QTest::newRow("GIF named .png") << u"logo.png"_s << tinyGif() << false
                                    << u"Use a PNG, JPG or WebP logo."_s;
    QTest::newRow("over 20 MB") << u"big.png"_s << pngPaddedTo(badge, kMaxLogoFileBytes + 1) << true
                                << u"Logo must be 20 MB or smaller."_s;
}

void TestLogo::droppedFileGoesThroughTheChecks() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, overAField);
    QFETCH(QString, message);
    window = std::make_unique<QWidget>();
    auto* card = new PartyACard(*state, window.get());
    card->setGeometry(0, 0, 520, card->sizeHint().height());
    window->resize(520, card->height());
    window->show();
    // The drop position is mapped through global coordinates below, so the window should be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto* field = card->findChild<OutlinedTextField*>();
    QVERIFY(field);
    QWidget* target = overAField ? field->editor() : static_cast<QWidget*>(card);
    const QPoint at = target->rect().center();

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(writeFile(name, bytes))});
    // Gives the drag a text form as well, as file managers do. A text field that took the drag
    // would insert this address, which is what the empty-field check further down would catch.
    mime.setText(mime.urls().first().toString() + u"\r\n"_s);
    QSignalSpy finished(card->logoControl(), &LogoControl::pickingFinished);
    // Sent to the widget under the pointer. Qt offers a drag that a widget does not accept to its
    // parents in turn, so with a field as the target, acceptance can come from the card beneath.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    // The point was measured in the target's coordinates, while the drop is delivered to the card,
    // so it is translated by way of the screen.
    QDropEvent drop(QPointF(card->mapFromGlobal(target->mapToGlobal(at))), Qt::CopyAction, &mime,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(card, &drop);
    QVERIFY(drop.isAccepted());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);

    QCOMPARE(field->text(), QString()); // nothing typed into the field
    // The field's text and the draft are separate places where the dropped address could have
    // landed, so both are checked.
    QVERIFY(state->contract().partyAName.isEmpty());
    if (message.isEmpty()) {
        const auto stored = decodeStored(state->contract().logo);
        QVERIFY(stored);
        QCOMPARE(stored->image.size(), QSize(120, 60));
        QVERIFY(!Snackbar::current(window.get()));
    } else {
        QVERIFY(state->contract().logo.isEmpty());
        QVERIFY(Snackbar::current(window.get()));
        QCOMPARE(Snackbar::current(window.get())->text(), message);
    }
}

// A file that cannot be read at all says nothing beyond the log and changes nothing.
void TestLogo::unreadableFileChangesNothing() {
    ManualClock clock;
    // No test writes a file of this name, which matters because the folder is shared by the whole
    // run.
    QFuture<std::optional<QString>> done = state->setLogoFromFile(folder.filePath(u"gone.png"_s));
    QVERIFY(settle(done));
    // The same answer as for a stored logo, so the checks below on the draft, the status and the
    // save are needed to tell the two apart.
    QCOMPARE(done.result(), std::nullopt);
    QVERIFY(state->contract().logo.isEmpty());
    QVERIFY(state->statusMessage().isEmpty());
    QVERIFY(!state->saveScheduled());
}

void TestLogo::cancelledPickChangesNothing() {
    FakeFileDialogs dialogs; // answers as a cancel does
    LogoControl* control = showControl(dialogs);
    QSignalSpy finished(control, &LogoControl::pickingFinished);
    control->pickButton()->click();
    // A cancelled pick must still report that it has finished, exactly once, or whatever waits for
    // the signal would wait for good.
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(state->contract().logo.isEmpty());
    QVERIFY(state->statusMessage().isEmpty());
    QVERIFY(!Snackbar::current(window.get()));
}

// The answer arrives after the control has been deleted, while its window still exists. The chosen
// file is a GIF, which would normally bring up a message, so a pick that carried on regardless
// would be seen.
void TestLogo::closedControlShowsNoMessage() {
    FakeFileDialogs dialogs;
    dialogs.holdAnswer = true;
    LogoControl* control = showControl(dialogs);
    control->pickButton()->click();
    delete control; // the screen closes while the dialog is open
    dialogs.answer(writeFile(u"logo.png"_s, tinyGif()));
    // Reading and shrinking run on the shared pool and report through the event queue: once both are
    // drained, anything the pick would still do has happened.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    // The second round covers work that the first batch of events may have started on the pool.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    QVERIFY(!Snackbar::current(window.get()));
    QVERIFY(state->contract().logo.isEmpty());
}

// Compares the same record with and without a logo. The count must be zero first, so the red
// pixels found afterwards can come from nothing but the logo.
void TestLogo::storedLogoPrintsInAgreementHeader() {
    QImage red(120, 60, QImage::Format_RGB32);
    red.fill(QColor(230, 20, 20));
    const LogoResult result = prepared(encodeImage(red, "png"));
    QVERIFY(result.accepted());

    QFuture<PdfFontSet> fonts = loadPdfFonts();
    QVERIFY(settle(fonts));
    ContractRecord record = state->contract();
    auto redPixelsInHeader = [&](const ContractRecord& r) {
        QFuture<QByteArray> pdf = buildContractPdf(r, fonts.result());
        if (!settle(pdf)) {
            // A value that satisfies neither the zero check nor the minimum below, so a timed-out
            // build fails both.
            return -1;
        }
        const QImage page = renderPage(pdf.result(), 0, 1.0).convertToFormat(QImage::Format_RGB32);
        int count = 0;
        // Looks at the top quarter of the first page, so a logo printed lower down would not
        // count.
        for (int y = 0; y < page.height() / 4; ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        }
        return count;
    };
    QCOMPARE(redPixelsInHeader(record), 0);
    record.logo = *result.base64;
    QVERIFY(redPixelsInHeader(record) > 500);

    QFuture<QByteArray> pdf = buildContractPdf(record, fonts.result());
    QVERIFY(settle(pdf));
    // The listing is searched for the logo's own 120 x 60, which shows it was embedded at its
    // stored size and not resampled for the page. The spacing is collapsed first because the
    // columns are padded.
    const QStringList images = pdfImages(pdf.result());
    QVERIFY2(std::any_of(images.begin(), images.end(),
                         [](const QString& line) { return line.simplified().contains(u" 120 60 "_s); }),
             qPrintable(images.join(u'\n')));
}

// The first row is 529 million pixels in a small file and the second is just over the limit at
// 25,005,000. The third, of the same one-bit kind, is printed, so the other two are left out for
// their size and not their format.
void TestLogo::storedLogoOverPixelLimitLeftOut_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("images");
    QTest::newRow("23000 x 23000 in 64 KB") << blankBilevelPng(23'000, 23'000) << 0;
    QTest::newRow("5001 x 5000") << blankBilevelPng(5001, 5000) << 0;
    QTest::newRow("200 x 100") << blankBilevelPng(200, 100) << 1;
}

void TestLogo::storedLogoOverPixelLimitLeftOut() {
    QFETCH(QByteArray, file);
    QFETCH(int, images);
    // A stored logo never went through the picker's checks: the PDF build checks the header itself and
    // leaves out what it may not decode, as it does a logo that is no image.
    StateAccess::contract(*state) = sampleContract();
    StateAccess::contract(*state).logo = QString::fromLatin1(file.toBase64());
    QFuture<QByteArray> pdf = state->buildDraftPdf();
    QVERIFY(settle(pdf));
    QCOMPARE(pdfImages(pdf.result()).size(), images);
    // The party's name on the first page shows that leaving the logo out does not cost the rest of
    // the document.
    QVERIFY(pdfText(pdf.result(), 1).contains(state->contract().partyAName));
}

// A logo kept as its file's own bytes, as a record saved by an earlier version or written by hand may
// hold: the document embeds an RGB image of it, so the preview's renderer and poppler alike show its
// colours.
void TestLogo::storedCmykJpegPrintsInItsColours() {
    // Puts the file into the record unprepared, unlike the test that goes through prepareLogo, so
    // any conversion seen here is the PDF build's own work.
    QFETCH(QByteArray, file);
    QFETCH(QColor, field);
    QFETCH(QColor, mark);
    StateAccess::contract(*state) = sampleContract();
    StateAccess::contract(*state).logo = QString::fromLatin1(file.toBase64());
    QFuture<QByteArray> built = state->buildDraftPdf();
    QVERIFY(settle(built));
    const QByteArray pdf = built.result();

    const QStringList images = pdfImages(pdf);
    QCOMPARE(images.size(), 1);
    // The columns are padded with runs of spaces, so empty parts are dropped to keep the positions
    // fixed. value() gives an empty string for a missing column, which fails the comparison
    // instead of reading out of range.
    const QStringList columns = images.front().split(u' ', Qt::SkipEmptyParts);
    QCOMPARE(columns.value(5), u"rgb"_s);
    QCOMPARE(columns.value(8), u"jpeg"_s);

    // The logo prints at 80 x 50 points: at 100 dpi some 5,700 field and 1,900 mark pixels, a few of
    // them blended at the edges.
    const QImage pages[] = {renderPage(pdf, 0, 100.0 / 72), renderPageWithPoppler(pdf, 0, 100)};
    for (const QImage& page : pages) {
        QVERIFY(!page.isNull());
        const int fieldPixels = pixelsCloseTo(page, field);
        const int markPixels = pixelsCloseTo(page, mark);
        // At 100 dpi the logo covers about 111 x 69 pixels, some 7,700, of which the mark takes a
        // quarter. The minimums lie below the expected 5,700 and 1,900 to leave room for blended
        // edges, yet a wrong colour would still miss them by far.
        QVERIFY2(fieldPixels > 5000 && markPixels > 1500,
                 qPrintable(u"%1 field and %2 mark pixels"_s.arg(fieldPixels).arg(markPixels)));
    }
}

// Supplies main() with an application object, which the widget tests need. The moc output is
// included after it because the test class is declared in a source file and not a header.
QTEST_MAIN(TestLogo)
#include "tst_logo.moc"
