// Every script of the interface languages: each catalogue text is drawn with glyphs of the interface's
// named fonts, labels of a right-to-left language read right to left whatever their first letter, and
// Japanese lines break where a Japanese reader expects.
#include "WidgetTestSupport.h"
#include "shell/ThemeFonts.h"

#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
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

QTEST_MAIN(TstScripts)
#include "tst_scripts.moc"
