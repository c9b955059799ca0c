#include "HostArguments.h"
#include "MainWindow.h"
#include "windows/WindowRect.h"

#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace covenly;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(covenly::PixelRect)

class TstHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initialRectangleFollowsDpi_data();
    void initialRectangleFollowsDpi();
    void argumentsArriveInOrderAsUtf8();
    void windowOpensAtItsOuterRectangle();
    void windowIsShownOnlyWithTheRootLaidOut();
    void iconGroupHoldsEverySize();
};

void TstHost::initialRectangleFollowsDpi_data() {
    QTest::addColumn<unsigned>("dpi");
    QTest::addColumn<PixelRect>("expected");
    QTest::newRow("96") << 96u << PixelRect{10, 10, 1280, 720};
    QTest::newRow("120") << 120u << PixelRect{12, 12, 1600, 900};
    QTest::newRow("144") << 144u << PixelRect{15, 15, 1920, 1080};
    // 17.5 is cut to 17, not rounded to 18.
    QTest::newRow("168") << 168u << PixelRect{17, 17, 2240, 1260};
}

void TstHost::initialRectangleFollowsDpi() {
    QFETCH(unsigned, dpi);
    QFETCH(PixelRect, expected);
    const PixelRect rect = ScaleWindowRect(kInitialWindowOrigin, kInitialWindowSize, dpi);
    QVERIFY2(rect == expected,
             qPrintable(u"got (%1, %2, %3, %4)"_s.arg(rect.x).arg(rect.y).arg(rect.width).arg(rect.height)));
}

void TstHost::argumentsArriveInOrderAsUtf8() {
    const std::vector<std::string> arguments =
        toEntryPointArguments({u"--open"_s, u"Zürich Vertrag.json"_s, u""_s, u"日本"_s});
    const std::vector<std::string> expected{"--open", "Z\xC3\xBCrich Vertrag.json", "",
                                            "\xE6\x97\xA5\xE6\x9C\xAC"};
    QVERIFY(arguments == expected);
}

void TstHost::windowOpensAtItsOuterRectangle() {
    MainWindow window;
    QCOMPARE(window.windowTitle(), u"Mailsift"_s);
    QVERIFY(window.createHidden());
    QVERIFY(!window.isVisible());
    window.reveal(std::make_unique<QLabel>(u"root"_s));
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.frameGeometry(), QRect(10, 10, 1280, 720));
    // The client area is what the frame leaves: the platform's margins are taken into account.
    QCOMPARE(window.geometry(),
             QRect(10, 10, 1280, 720).marginsRemoved(window.windowHandle()->frameMargins()));
    QVERIFY(!window.isMaximized());
    QCOMPARE(window.windowState(), Qt::WindowNoState);
    QCOMPARE(window.windowTitle(), u"Mailsift"_s);
}

// A window shown before its content would show one blank frame first.
class ShowProbe : public QObject {
public:
    explicit ShowProbe(MainWindow& window)
        : window_(window) {
        window.installEventFilter(this);
    }
    bool sawShow = false;
    bool rootInPlaceAtShow = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && !sawShow) {
            sawShow = true;
            QWidget* root = window_.root();
            rootInPlaceAtShow =
                root != nullptr && root->parentWidget() == &window_ && root->geometry() == window_.rect();
        }
        return false;
    }

private:
    MainWindow& window_;
};

void TstHost::windowIsShownOnlyWithTheRootLaidOut() {
    MainWindow window;
    ShowProbe probe(window);
    QVERIFY(window.createHidden());
    // Whatever creating the window posted has been handled, and it is still not shown.
    QCoreApplication::processEvents();
    QVERIFY(!probe.sawShow);
    QVERIFY(!window.isVisible());

    window.reveal(std::make_unique<QLabel>(u"root"_s));
    QVERIFY(probe.sawShow);
    QVERIFY(probe.rootInPlaceAtShow);
    QVERIFY(window.isVisible());
}

void TstHost::iconGroupHoldsEverySize() {
    QImageReader reader(QStringLiteral(COVENLY_HOST_SOURCE "/windows/mailsift.ico"), "ico");
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QList<int> sizes;
    do {
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        QVERIFY(image.hasAlphaChannel());
        sizes << image.width();
        // The brand colour fills the square; its corners are rounded off, hence transparent.
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 8).name(), u"#0681ae"_s);
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    } while (reader.jumpToNextImage());
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
}

QTEST_MAIN(TstHost)
#include "tst_host.moc"
