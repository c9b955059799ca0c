#include "HostArguments.h"
#include "MainWindow.h"
#include "windows/WindowRect.h"

#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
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
    void initialRectangleFitsTheWorkArea_data();
    void initialRectangleFitsTheWorkArea();
    void argumentsArriveInOrderAsUtf8();
    void windowOpensAtItsOuterRectangle();
    void windowIsShownOnlyWithTheRootLaidOut();
    void workAskedForWhileShowingIsDoneBeforeTheWindowIsMapped();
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

void TstHost::initialRectangleFitsTheWorkArea_data() {
    QTest::addColumn<PixelRect>("rect");
    QTest::addColumn<PixelRect>("area");
    QTest::addColumn<PixelRect>("expected");
    const PixelRect initial{10, 10, 1280, 720};
    QTest::newRow("fits") << initial << PixelRect{0, 0, 1920, 1080} << initial;
    QTest::newRow("exactly") << initial << PixelRect{0, 0, 1290, 730} << initial;
    // 1366 x 768 at scale 1.5, with and without a panel along the bottom.
    QTest::newRow("small screen") << initial << PixelRect{0, 0, 910, 512} << PixelRect{10, 10, 900, 502};
    QTest::newRow("panel") << initial << PixelRect{0, 0, 910, 480} << PixelRect{10, 10, 900, 470};
    // A panel over the origin moves the window out from under it.
    QTest::newRow("panel at the top")
        << initial << PixelRect{0, 32, 1920, 1048} << PixelRect{10, 32, 1280, 720};
    QTest::newRow("scaled on a small monitor")
        << ScaleWindowRect(kInitialWindowOrigin, kInitialWindowSize, 144) << PixelRect{0, 0, 1366, 728}
        << PixelRect{15, 15, 1351, 713};
    QTest::newRow("no area known") << initial << PixelRect{} << initial;
}

void TstHost::initialRectangleFitsTheWorkArea() {
    QFETCH(PixelRect, rect);
    QFETCH(PixelRect, area);
    QFETCH(PixelRect, expected);
    const PixelRect fitted = FitIntoArea(rect, area);
    QVERIFY2(fitted == expected,
             qPrintable(
                 u"got (%1, %2, %3, %4)"_s.arg(fitted.x).arg(fitted.y).arg(fitted.width).arg(fitted.height)));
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

    // (10, 10) and 1280 x 720, less what does not fit on the test's screen.
    const QRect expected = QRect(10, 10, 1280, 720) & window.screen()->availableGeometry();
    QCOMPARE(MainWindow::initialFrame(), expected);
    QCOMPARE(window.frameGeometry(), expected);
    // The client area is what the frame leaves: the platform's margins are taken into account.
    QCOMPARE(window.geometry(), expected.marginsRemoved(window.windowHandle()->frameMargins()));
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

// A root that, like the editor, learns its width only when it is shown: then it adds a pane beside its
// content, and measures that pane in a call of its own.
class WidensWhenShown : public QWidget {
public:
    WidensWhenShown() { new QHBoxLayout(this); }
    QLabel* pane = nullptr;
    bool measured = false;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (pane == nullptr) {
            pane = new QLabel(u"Preparing"_s, this);
            layout()->addWidget(pane);
            QMetaObject::invokeMethod(
                this, [this] { measured = true; }, Qt::QueuedConnection);
        }
    }
};

void TstHost::workAskedForWhileShowingIsDoneBeforeTheWindowIsMapped() {
    MainWindow window;
    QVERIFY(window.createHidden());
    auto owned = std::make_unique<WidensWhenShown>();
    WidensWhenShown* root = owned.get();
    // What the pane looks like when the native window becomes visible: the first frame draws that.
    QRect paneAtMap;
    bool measuredAtMap = false;
    connect(window.windowHandle(), &QWindow::visibleChanged, this, [&](bool visible) {
        if (visible && root->pane != nullptr) {
            paneAtMap = root->pane->geometry();
            measuredAtMap = root->measured;
        }
    });
    window.reveal(std::move(owned));
    QVERIFY(root->pane != nullptr);
    QVERIFY(measuredAtMap);
    // Placed by the layout, beside the content, not at the corner with the default size.
    QVERIFY2(paneAtMap.isValid() && paneAtMap.height() > 100 && paneAtMap.top() > 0 &&
                 paneAtMap.right() >= root->width() - root->layout()->contentsMargins().right() - 1,
             qPrintable(u"the pane was at (%1, %2) %3 x %4"_s.arg(paneAtMap.x())
                            .arg(paneAtMap.y())
                            .arg(paneAtMap.width())
                            .arg(paneAtMap.height())));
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
