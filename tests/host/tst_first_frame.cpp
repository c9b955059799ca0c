// The built program's first frames on a real X server, grabbed from outside from the moment its window
// is mapped: what the user sees before and while the first frame is drawn.
#include "host/XSession.h"

#include "theme/Theme.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace covenly::test;

namespace {

// How long after the map every frame is looked at, and how long the brand mark must have stayed the same
// before its pixels count as the settled ones.
constexpr int kObserveMs = 600;
constexpr int kSettledForMs = 1000;
// The header's brand mark and name, in the window's top-left corner (scale 1).
const QRect kBrandArea(0, 0, 300, 60);
// A frame with at least this share of its pixels in the window colour is the calm blank one.
constexpr double kBlankShare = 0.98;
constexpr int kUndefinedEdge = 64;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XReply = std::unique_ptr<T, FreeDeleter>;

// An X client of the test's own: follows the top-level windows being mapped and grabs their pixels.
class Grabber {
public:
    ~Grabber() {
        if (connection_ != nullptr) {
            xcb_disconnect(connection_);
        }
    }

    // Connects and starts following the root window's children; before the program starts, so that no
    // window is created unseen.
    bool connect(const QString& display) {
        connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        follow(root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        return true;
    }

    // Waits until a window named `name` is mapped, wherever a window manager has put it.
    std::optional<xcb_window_t> waitForMap(const QByteArray& name, const QDeadlineTimer& deadline) {
        while (!deadline.hasExpired()) {
            XReply<xcb_generic_event_t> event(xcb_poll_for_event(connection_));
            if (!event) {
                if (xcb_connection_has_error(connection_) != 0) {
                    return std::nullopt;
                }
                pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
                ::poll(&descriptor, 1, int(std::clamp<qint64>(deadline.remainingTime(), 1, 1000)));
                continue;
            }
            switch (event->response_type & 0x7f) {
            case XCB_CREATE_NOTIFY: {
                // A reparenting window manager moves the window into its frame; the window's own map
                // is then reported only to those following the window itself.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event.get());
                follow(created->window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
                if (isMappedAndNamed(created->window, name)) {
                    return created->window;
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event.get());
                if (hasName(mapped->window, name)) {
                    return mapped->window;
                }
                break;
            }
            default:
                break;
            }
        }
        return std::nullopt;
    }

    // The window's pixels as they are on the screen now; nothing while it is not viewable (its frame is
    // not mapped yet) or in a format the test does not read.
    std::optional<QImage> grab(xcb_window_t window) {
        const XReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        // Depth 24 comes as 32 bits a pixel, blue first (QImage::Format_RGB32 on this little-endian
        // machine); depth 16 as 16 bits, 5-6-5 (QImage::Format_RGB16).
        if (!geometry || (geometry->depth != 24 && geometry->depth != 16)) {
            return std::nullopt;
        }
        const int bytesPerPixel = geometry->depth == 24 ? 4 : 2;
        xcb_generic_error_t* error = nullptr;
        const XReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              geometry->width, geometry->height, ~0U),
                                &error));
        std::free(error);
        const int width = geometry->width;
        const int height = geometry->height;
        const std::size_t lineBytes = std::size_t(width) * bytesPerPixel;
        if (!image || std::size_t(xcb_get_image_data_length(image.get())) != lineBytes * height) {
            return std::nullopt;
        }
        QImage frame(width, height, bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_RGB16);
        const uint8_t* data = xcb_get_image_data(image.get());
        for (int y = 0; y < height; ++y) {
            std::memcpy(frame.scanLine(y), data + lineBytes * y, lineBytes);
        }
        return frame.convertToFormat(QImage::Format_RGB32);
    }

private:
    void follow(xcb_window_t window, uint32_t mask) {
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }

    bool hasName(xcb_window_t window, const QByteArray& name) {
        const XReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
            nullptr));
        return reply && QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   xcb_get_property_value_length(reply.get())) == name;
    }

    // For a window mapped before it was followed.
    bool isMappedAndNamed(xcb_window_t window, const QByteArray& name) {
        const XReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED && hasName(window, name);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

// What the test keeps of one grabbed frame.
struct Frame {
    qint64 msAfterMap = 0;
    double blackShare = 0;
    double blankShare = 0; // pixels in the window colour
    QImage brandArea;
};

Frame describe(const QImage& image, qint64 msAfterMap, QRgb windowColour) {
    Frame frame;
    frame.msAfterMap = msAfterMap;
    frame.brandArea = image.copy(kBrandArea);
    qint64 black = 0;
    qint64 blank = 0;
    qint64 count = 0;
    // A window manager may fit its frame to the window's new size a moment before the window has
    // taken it; what lies outside the frame then is undefined. The right and bottom edges are left out.
    const QRect counted = image.rect().adjusted(0, 0, -kUndefinedEdge, -kUndefinedEdge);
    for (int y = counted.top(); y <= counted.bottom(); y += 3) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = counted.left(); x <= counted.right(); x += 3) {
            const QRgb pixel = line[x] | 0xff000000U;
            black += pixel == 0xff000000U ? 1 : 0;
            blank += pixel == windowColour ? 1 : 0;
            ++count;
        }
    }
    frame.blackShare = double(black) / double(count);
    frame.blankShare = double(blank) / double(count);
    return frame;
}

// A stored draft of several megabytes: every section, feedback item and version the record allows.
QByteArray largeDraft() {
    const QString body =
        u"The parties agree that the work is delivered in phases and reviewed at each step. "_s.repeated(48);
    QJsonArray sections;
    for (int i = 0; i < 40; ++i) {
        sections.append(QJsonObject{{u"title"_s, u"Section %1"_s.arg(i + 1)}, {u"body"_s, body}});
    }
    QJsonArray feedback;
    for (int i = 0; i < 60; ++i) {
        feedback.append(QJsonObject{{u"date"_s, u"2026-03-02"_s},
                                    {u"area"_s, u"Scope"_s},
                                    {u"text"_s, u"Tighten the wording of the scope. "_s.repeated(10)},
                                    {u"status"_s, u"In review"_s},
                                    {u"resolution"_s, QString()}});
    }
    QJsonObject record{{u"agreementTitle"_s, u"Large agreement"_s},
                       {u"partyAName"_s, u"Northstar Studio"_s},
                       {u"partyBName"_s, u"Acme Creative Co."_s},
                       {u"clauses"_s, sections},
                       {u"feedback"_s, feedback}};
    QJsonArray versions;
    for (int i = 0; i < 20; ++i) {
        versions.append(QJsonObject{{u"label"_s, u"Version %1"_s.arg(i + 1)},
                                    {u"note"_s, QString()},
                                    {u"savedAt"_s, u"2026-03-14T09:26:53"_s},
                                    {u"data"_s, record}});
    }
    record.insert(u"versions"_s, versions);
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

} // namespace

class TstFirstFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFrameIsBlankOrFinished_data();
    void everyFrameIsBlankOrFinished();
};

void TstFirstFrame::everyFrameIsBlankOrFinished_data() {
    QTest::addColumn<bool>("withWindowManager");
    QTest::addColumn<bool>("withLargeDraft");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("depth");
    QTest::newRow("empty data folder") << false << false << false << 24;
    QTest::newRow("empty data folder, dark") << false << false << true << 24;
    // The window colour in a visual of 5-6-5 bits a pixel.
    QTest::newRow("empty data folder, 16-bit screen") << false << false << false << 16;
    QTest::newRow("large draft") << false << true << false << 24;
    QTest::newRow("large draft, openbox") << true << true << false << 24;
}

void TstFirstFrame::everyFrameIsBlankOrFinished() {
    QFETCH(bool, withWindowManager);
    QFETCH(bool, withLargeDraft);
    QFETCH(bool, dark);
    QFETCH(int, depth);
    if (const QString missing = missingXTool(withWindowManager); !missing.isEmpty()) {
        QSKIP(qPrintable(missing + u" is not installed"_s));
    }

    XSession session;
    QVERIFY2(session.start(u"1920x1080x%1"_s.arg(depth), withWindowManager),
             "the X server or the window manager did not start");
    QTemporaryDir dataHome(scratchFolder() + u"/data-XXXXXX"_s);
    if (withLargeDraft) {
        const QString folder = dataHome.path() + u"/Brindle/Mailsift/covenly"_s;
        QVERIFY(QDir().mkpath(folder));
        QFile draft(folder + u"/draft.json"_s);
        QVERIFY(draft.open(QIODevice::WriteOnly));
        const QByteArray text = largeDraft();
        QVERIFY(text.size() > 2'000'000);
        QCOMPARE(draft.write(text), text.size());
    }

    Grabber grabber;
    QVERIFY2(grabber.connect(session.display()), "the test's X client could not connect");
    QProcess program;
    QVERIFY2(startOnDisplay(program, QStringLiteral(MAILSIFT_PATH), session.display(), dataHome.path(),
                            {{u"COVENLY_THEME"_s, dark ? u"dark"_s : u"light"_s}}),
             qPrintable(program.errorString()));

    const std::optional<xcb_window_t> window = grabber.waitForMap("Mailsift", QDeadlineTimer(kXWaitMs));
    QVERIFY2(window, "the program's window was not mapped");
    QElapsedTimer sinceMap;
    sinceMap.start();

    // Every frame from the map on, until the brand mark has stayed the same for a while.
    // As the screen's visual keeps it: a 16-bit one drops the low bits of each channel.
    QImage swatch(1, 1, depth == 16 ? QImage::Format_RGB16 : QImage::Format_RGB32);
    swatch.fill((dark ? covenly::darkThemeColors() : covenly::lightThemeColors()).background);
    const QRgb windowColour = swatch.convertToFormat(QImage::Format_RGB32).pixel(0, 0);
    std::vector<Frame> frames;
    std::optional<QImage> firstUnfinished;
    qint64 brandSteadySince = -1;
    const QDeadlineTimer deadline(kXWaitMs);
    while (!deadline.hasExpired()) {
        const std::optional<QImage> image = grabber.grab(*window);
        if (!image) {
            continue;
        }
        Frame frame = describe(*image, sinceMap.elapsed(), windowColour);
        if (frames.empty() || frame.brandArea != frames.back().brandArea) {
            brandSteadySince = frame.msAfterMap;
        }
        if (!firstUnfinished && frame.blankShare < kBlankShare) {
            firstUnfinished = *image;
        }
        frames.push_back(std::move(frame));
        // Settled means drawn and then unchanged: a slow start shows the blank window for longer than
        // the settling time, and that is no finished frame.
        if (frames.back().blankShare < kBlankShare && frames.back().msAfterMap >= kObserveMs &&
            frames.back().msAfterMap - brandSteadySince >= kSettledForMs) {
            break;
        }
    }
    QVERIFY2(!frames.empty() && frames.back().blankShare < kBlankShare, "the window was never drawn");
    const QImage& settledBrand = frames.back().brandArea;

    for (std::size_t i = 0; i < frames.size() && frames[i].msAfterMap <= kObserveMs; ++i) {
        const Frame& frame = frames[i];
        const QString where = u"frame %1, %2 ms after the map"_s.arg(i).arg(frame.msAfterMap);
        QVERIFY2(frame.blackShare < 0.5, qPrintable(where + u" is mostly black"_s));
        // Before the first frame the window shows its background; after it, the finished window.
        if (frame.blankShare < kBlankShare && frame.brandArea != settledBrand) {
            const QString saved = QDir(scratchFolder()).filePath(u"first-frame-unfinished.png"_s);
            if (firstUnfinished) {
                firstUnfinished->save(saved);
            }
            QFAIL(qPrintable(where + u" shows something else over the brand mark than the settled window "
                                     u"(the first unfinished frame is in %1)"_s.arg(saved)));
        }
    }

    program.terminate();
    QVERIFY(program.waitForFinished(kXWaitMs));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstFirstFrame)
#include "tst_first_frame.moc"
