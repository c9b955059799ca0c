#include "editor/EditorScreen.h"
#include "header/BrandBlock.h"
#include "l10n/LanguageCatalogue.h"
#include "model/SampleContract.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfFontSet.h"
#include "pdf/PdfReadBack.h"
#include "shell/AppRoot.h"
#include "shell/Application.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "support/ManualClock.h"
#include "text/UiText.h"
#include "theme/Theme.h"
#include "widgets/ClampedText.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using namespace covenly;
using covenly::testing::ManualClock;
using namespace Qt::StringLiterals;

namespace {

QColor pixelAt(QWidget& widget, QPoint point) {
    return widget.grab().toImage().pixelColor(point);
}

} // namespace

class TstAppRoot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startUpHandsOverTheRootAfterTheLanguage();
    void brandBlockLaysOutMarkGapAndTexts();
    void productNameIsCutWithAnEllipsis();
    void brandMarkIsTheWhiteHandshakeOnBlue();
    void rootPaintsThePageBackgroundOfTheCurrentTheme();
    void languageChangeRebuildsAboveTheState();
    void languageChangeKeepsThePlaceInTheForm();
    void pdfFontsStayUsableAfterToolkitStartUp();
};

void TstAppRoot::startUpHandsOverTheRootAfterTheLanguage() {
    // A first run on a German system: nothing remembered, so the system's language decides.
    LanguageCatalogue::instance().setPreferredLanguagesForTesting(QStringList{u"de-DE"_s});
    std::unique_ptr<QWidget> received;
    QString languageAtHandOver;
    int revisionAtHandOver = -1;
    startApplication({"--ignored", "Z\xC3\xBCrich"}, [&](std::unique_ptr<QWidget> root) {
        languageAtHandOver = LanguageCatalogue::instance().current();
        if (auto* appRoot = qobject_cast<AppRoot*>(root.get()))
            revisionAtHandOver = appRoot->state().revision();
        received = std::move(root);
    });
    QTRY_VERIFY_WITH_TIMEOUT(received != nullptr, 20000);
    LanguageCatalogue::instance().setPreferredLanguagesForTesting(std::nullopt);
    // The root is built only once the language is in place, so its first texts are already German.
    QCOMPARE(languageAtHandOver, u"de"_s);

    auto* root = qobject_cast<AppRoot*>(received.get());
    QVERIFY(root != nullptr);
    QCOMPARE(root->applicationTitle(), uiText(u"Covenly – Brindle"_s));
    QCOMPARE(root->accessibleName(), root->applicationTitle());
    QVERIFY(root->findChild<BrandBlock*>() != nullptr);

    // The toolkit is ready: the interface font is known and the theme is installed.
    QVERIFY(QFontDatabase::families().contains(u"Public Sans"_s));
    QCOMPARE(qApp->styleSheet(), themeStyleSheet(currentThemeColors()));
    QCOMPARE(QApplication::font().family(), u"Public Sans"_s);

    // The stored work (here: none) is read before the window gets the root, so the first frame the
    // user sees never shows a blank contract that the stored draft then replaces.
    QCOMPARE(revisionAtHandOver, 1);
    QCOMPARE(root->state().revision(), 1);
    QCOMPARE(root->state().statusMessage(), QString());
}

void TstAppRoot::brandBlockLaysOutMarkGapAndTexts() {
    prepareToolkit();
    BrandBlock block;
    block.resize(block.sizeHint());
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));

    QCOMPARE(block.mark()->size(), QSize(32, 32));
    QCOMPARE(block.productName()->x() - block.mark()->geometry().right() - 1, 12);
    QCOMPARE(block.productName()->text(), u"Covenly"_s);
    QCOMPARE(block.productName()->shownText(), u"Covenly"_s);
    QCOMPARE(block.productName()->font().weight(), QFont::Bold);
    QCOMPARE(block.makerLine()->text(), u"by Brindle"_s);
    QVERIFY(block.makerLine()->font().pixelSize() < block.productName()->font().pixelSize());
    QVERIFY(block.makerLine()->y() >= block.productName()->geometry().bottom());
    QCOMPARE(block.productName()->color(), currentThemeColors().onSurface);
    QCOMPARE(block.makerLine()->color(), currentThemeColors().onSurfaceVariant);
}

void TstAppRoot::productNameIsCutWithAnEllipsis() {
    prepareToolkit();
    BrandBlock block;
    block.resize(32 + 12 + 40, block.sizeHint().height());
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    const QString shown = block.productName()->shownText();
    QVERIFY2(shown.endsWith(u"\u2026"_s) && shown != u"Covenly"_s, qPrintable(shown));
    QCOMPARE(block.mark()->size(), QSize(32, 32));
}

void TstAppRoot::brandMarkIsTheWhiteHandshakeOnBlue() {
    prepareToolkit();
    BrandBlock block;
    block.resize(block.sizeHint());
    block.show();
    QVERIFY(QTest::qWaitForWindowExposed(&block));
    const QImage mark = block.mark()->grab().toImage().scaled(32, 32);
    QCOMPARE(mark.pixelColor(16, 2).name(), u"#0681ae"_s);
    int white = 0;
    for (int y = 6; y < 26; ++y) {
        for (int x = 6; x < 26; ++x) {
            const QColor c = mark.pixelColor(x, y);
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240 ? 1 : 0;
        }
    }
    // The handshake covers a good part of its 20 x 20 box, and nothing outside it is white.
    QVERIFY2(white > 60, qPrintable(QString::number(white)));
    QCOMPARE(mark.pixelColor(3, 16).name(), u"#0681ae"_s);
}

void TstAppRoot::rootPaintsThePageBackgroundOfTheCurrentTheme() {
    prepareToolkit();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    AppRoot root(std::make_unique<AppState>());
    root.resize(600, 400);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    applyTheme(*app, false);
    // With room to spare, the product name is shown whole.
    BrandBlock* brand = root.findChild<BrandBlock*>();
    QVERIFY(brand != nullptr);
    QCOMPARE(brand->productName()->shownText(), u"Covenly"_s);
    QCOMPARE(brand->productName()->color(), lightThemeColors().onSurface);

    // What the root itself paints, behind whatever screen it shows.
    root.home()->hide();
    QCOMPARE(pixelAt(root, {590, 390}).name(), u"#f4f9fb"_s);
    applyTheme(*app, true);
    QCOMPARE(pixelAt(root, {590, 390}).name(), u"#0b1418"_s);
    QCOMPARE(brand->productName()->color(), darkThemeColors().onSurface);
    applyTheme(*app, false);
}

void TstAppRoot::languageChangeRebuildsAboveTheState() {
    QTemporaryDir catalogues;
    QVERIFY(catalogues.isValid());
    QFile german(catalogues.filePath(u"de.json"_s));
    QVERIFY(german.open(QIODevice::WriteOnly));
    german.write(R"({"Covenly – Brindle": "Covenly – von Brindle"})");
    german.close();
    LanguageCatalogue& catalogue = LanguageCatalogue::instance();
    catalogue.setCatalogueSourceForTesting(catalogues.path());
    catalogue.set(u"en"_s);
    QTRY_COMPARE(catalogue.current(), u"en"_s);

    AppRoot root(std::make_unique<AppState>());
    AppState* state = &root.state();
    StateAccess::setStatus(*state, u"Saved."_s);
    StateAccess::contract(*state).agreementTitle = u"Kept"_s;
    const QPointer<QWidget> before = root.home();
    QVERIFY(before);

    QSignalSpy titles(&root, &AppRoot::applicationTitleChanged);
    catalogue.set(u"de"_s);
    QTRY_COMPARE(catalogue.current(), u"de"_s);
    QTRY_VERIFY(before.isNull());
    QVERIFY(root.home() != nullptr);
    QVERIFY(root.home()->findChild<BrandBlock*>() != nullptr);
    QCOMPARE(&root.state(), state);
    QCOMPARE(state->statusMessage(), u"Saved."_s);
    QCOMPARE(state->contract().agreementTitle, u"Kept"_s);
    QCOMPARE(root.applicationTitle(), u"Covenly – von Brindle"_s);
    QCOMPARE(titles.count(), 1);
    // The product's own texts stay as they are in every language.
    QCOMPARE(root.home()->findChild<BrandBlock*>()->productName()->text(), u"Covenly"_s);

    catalogue.set(u"en"_s);
    QTRY_COMPARE(catalogue.current(), u"en"_s);
    QCOMPARE(root.applicationTitle(), u"Covenly – Brindle"_s);
    catalogue.setCatalogueSourceForTesting({});
}

void TstAppRoot::languageChangeKeepsThePlaceInTheForm() {
    ManualClock clock; // the state's pauses wait for the test
    QTemporaryDir catalogues;
    QVERIFY(catalogues.isValid());
    QFile german(catalogues.filePath(u"de.json"_s));
    QVERIFY(german.open(QIODevice::WriteOnly));
    german.write(R"({"Agreement": "Vertrag"})");
    german.close();
    LanguageCatalogue& catalogue = LanguageCatalogue::instance();
    catalogue.setCatalogueSourceForTesting(catalogues.path());
    catalogue.set(u"en"_s);
    QTRY_COMPARE(catalogue.current(), u"en"_s);

    auto state = std::make_unique<AppState>();
    StateAccess::contract(*state) = sampleContract();
    AppRoot root(std::move(state));
    root.resize(1280, 720);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    auto* form = root.home()->findChild<QScrollArea*>(u"editorForm"_s);
    QVERIFY(form);
    QTRY_VERIFY(form->verticalScrollBar()->maximum() > 1500);
    form->verticalScrollBar()->setValue(1500);

    // The screen built for the new language is wide from the start, its preview pane already laid out
    // with it: one added on a later resize would first be drawn at the corner, over the brand mark.
    bool rebuiltWide = false;
    bool paneFromTheStart = false;
    const QMetaObject::Connection onRebuilt = connect(&root, &AppRoot::rebuilt, &root, [&] {
        const auto* screen = root.home()->findChild<EditorScreen*>();
        rebuiltWide = screen && screen->isWide();
        paneFromTheStart = screen && screen->findChild<QWidget*>(u"previewPane"_s) != nullptr;
    });
    catalogue.set(u"de"_s);
    QTRY_COMPARE(catalogue.current(), u"de"_s);
    QTRY_VERIFY(root.home()->findChild<QScrollArea*>(u"editorForm"_s) != form);
    disconnect(onRebuilt);
    QVERIFY(rebuiltWide);
    QVERIFY(paneFromTheStart);
    form = root.home()->findChild<QScrollArea*>(u"editorForm"_s);
    QVERIFY(form);
    QTRY_COMPARE(form->verticalScrollBar()->value(), 1500);

    catalogue.set(u"en"_s);
    QTRY_COMPARE(catalogue.current(), u"en"_s);
    catalogue.setCatalogueSourceForTesting({});
}

// The toolkit registers the interface fonts from the resource; the PDF layer registers the same family
// from files. A PDF built in the running application must still embed real fonts.
void TstAppRoot::pdfFontsStayUsableAfterToolkitStartUp() {
    prepareToolkit();
    const QByteArray pdf = renderContractPdf(sampleContract(), loadPdfFonts().result());
    QVERIFY(pdf.startsWith("%PDF-"));
    // Qt adds the resource fonts to fontconfig under their ":/..." names, which cairo cannot open; a PDF
    // layer that picked those would write text without any font.
    const QList<test::PdfFontProgram> programs = test::pdfFontPrograms(pdf);
    QVERIFY(std::any_of(programs.begin(), programs.end(),
                        [](const test::PdfFontProgram& program) { return program.form == u"TrueType"_s; }));
}

QTEST_MAIN(TstAppRoot)
#include "tst_app_root.moc"
