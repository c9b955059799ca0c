// Every script of the interface languages: each catalogue text is drawn with glyphs of the interface's
// named fonts, labels of a right-to-left language read right to left whatever their first letter, and
// Japanese lines break where a Japanese reader expects.
#include "WidgetTestSupport.h"
#include "theme/PhraseBreaks.h"
#include "theme/TextRole.h"
#include "theme/ThemeFonts.h"
#include "widgets/ClampedText.h"

#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRawFont>
#include <QScopeGuard>
#include <QTest>
#include <QTextLayout>

using namespace covenly;
using namespace Qt::StringLiterals;

namespace {

QStringList catalogueTexts(const QString& code) {
    QFile file(u":/assets/l10n/"_s + code + u".json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    const QJsonObject catalogue = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = catalogue.begin(); it != catalogue.end(); ++it)
        texts.append(it.value().toString());
    return texts;
}

QList<QGlyphRun> glyphRuns(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    return layout.glyphRuns();
}

// The runs of Arabic letters and their marks; punctuation and digits between them may come from
// Public Sans.
QStringList arabicWords(const QString& text) {
    QStringList words;
    QString word;
    for (QChar c : text) {
        if (c.script() == QChar::Script_Arabic || (!word.isEmpty() && c.isMark())) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace

class TstScripts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::useLightTheme(); }
    void everyCatalogueTextIsDrawnWithTheNamedFonts_data();
    void everyCatalogueTextIsDrawnWithTheNamedFonts();
    void labelsReadInTheInterfaceDirection();
    void japaneseLinesBreakBetweenPhrases();
};

void TstScripts::everyCatalogueTextIsDrawnWithTheNamedFonts_data() {
    QTest::addColumn<QString>("code");
    const QStringList files = QDir(u":/assets/l10n"_s).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 16);
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file.section(u'.', 0, 0);
}

void TstScripts::everyCatalogueTextIsDrawnWithTheNamedFonts() {
    QFETCH(QString, code);
    QFont font = interfaceFont(14);
    font.setFamilies(interfaceFamilies(code));
    // Qt keeps the fallback fonts it found for a script per first family, so after another language a
    // CJK character may come from a sibling face of the same collection file: what counts is that no
    // font outside the named files is reached.
    QStringList families;
    for (const QString& other : {u"ar"_s, u"ur"_s, u"hi"_s, u"bn"_s, u"ja"_s, u"zh"_s, u"ko"_s, u"ru"_s})
        families += interfaceFamilies(other);
    const QStringList texts = catalogueTexts(code);
    QVERIFY(!texts.isEmpty());
    for (const QString& text : texts) {
        for (const QGlyphRun& run : glyphRuns(text, font)) {
            const QString family = run.rawFont().familyName();
            QVERIFY2(families.contains(family), qPrintable(family + u" draws part of "_s + text));
            QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(u"a glyph is missing in "_s + text));
        }
        // A letter drawn by another font than its neighbours stands detached from them: every word of
        // Arabic script is drawn by one font.
        for (const QString& word : arabicWords(text)) {
            QStringList wordFamilies;
            for (const QGlyphRun& run : glyphRuns(word, font))
                wordFamilies.append(run.rawFont().familyName());
            wordFamilies.removeDuplicates();
            QVERIFY2(wordFamilies.size() == 1,
                     qPrintable(word + u" is drawn in "_s + wordFamilies.join(u", ")));
        }
    }
}

namespace {

// Which columns, from a column to the right edge, hold ink: the same for the same word at the same place,
// whatever the height of the line around it.
QList<bool> inkColumns(QWidget& widget, int from) {
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    QList<bool> columns;
    for (int x = from; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = image.pixel(x, y) != background;
        columns.append(ink);
    }
    return columns;
}

int firstInkColumn(QWidget& widget) {
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(0, 0);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != background)
                return x;
    return image.width();
}

} // namespace

void TstScripts::labelsReadInTheInterfaceDirection() {
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    const QString caption = u"PNG أو JPG أو WebP، بحد أقصى 150 كيلوبايت"_s;
    // In a right-to-left paragraph the first word, Latin or not, stands at the right.
    auto check = [](QWidget& shown, QWidget& firstWordOnly) {
        for (QWidget* widget : {&shown, &firstWordOnly}) {
            widget->resize(480, 40);
            widget->setAutoFillBackground(true);
        }
        const int from = firstInkColumn(firstWordOnly) - 1;
        QVERIFY(from > 200);
        QCOMPARE(inkColumns(shown, from), inkColumns(firstWordOnly, from));
    };
    {
        QLabel* label = makeLabel(caption, TextRole::Secondary);
        QLabel* word = makeLabel(u"PNG"_s, TextRole::Secondary);
        check(*label, *word);
        delete label;
        delete word;
    }
    {
        ClampedText text(caption, interfaceFont(14), 2, ClampedText::Tone::Secondary);
        ClampedText word(u"PNG"_s, interfaceFont(14), 2, ClampedText::Tone::Secondary);
        check(text, word);
    }
}

void TstScripts::japaneseLinesBreakBetweenPhrases() {
    // The footer and a card's subtitle, at every width a label of the window may have.
    const QString footer = u"契約書はこのデバイス上で作成され、アップロードされることはありません。"_s;
    const QString subtitle =
        u"クライアントの要望とその対応を記録します。レビュー履歴としてエクスポートされます。"_s;
    QFont font = interfaceFont(14);
    font.setFamilies(interfaceFamilies(u"ja"_s));
    QCOMPARE(withoutPhraseBreaks(withPhraseBreaks(subtitle)), subtitle);
    for (const QString& text : {footer, subtitle}) {
        const QString shown = withPhraseBreaks(text);
        for (int width = 120; width <= 520; width += 4) {
            QTextLayout layout(shown, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap); // as QLabel wraps
            layout.setTextOption(option);
            layout.beginLayout();
            QStringList lines;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                lines.append(withoutPhraseBreaks(shown.mid(line.textStart(), line.textLength())));
            }
            layout.endLayout();
            const QString where = u" at "_s + QString::number(width) + u" px: "_s + lines.join(u" | ");
            QVERIFY2(lines.join(QString()) == text, qPrintable(where));
            for (const QString& line : lines) {
                QVERIFY2(line != u"ん。"_s, qPrintable(where));
                QVERIFY2(!line.startsWith(u"ト"_s) && !line.endsWith(u"エクスポー"_s), qPrintable(where));
                QVERIFY2(!line.startsWith(u"ート"_s) && !line.endsWith(u"エクス"_s), qPrintable(where));
            }
        }
    }
    // Chinese has no phrases to keep: its text is left as it is.
    QCOMPARE(withPhraseBreaks(u"徽标不得超过 150 KB。"_s), u"徽标不得超过 150 KB。"_s);
}

QTEST_MAIN(TstScripts)
#include "tst_scripts.moc"
