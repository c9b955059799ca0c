#include "CatalogueCheck.h"

#include "l10n/SupportedLanguages.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::test;

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class CatalogueCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scannerFindsKeysAsWritten() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir().mkpath(dir.path() + u"/sub"_s);
        QFile file(dir.path() + u"/sub/Screen.cpp"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("label->setText(uiText(u\"Save\"_s));\n"
                   "hint(uiText(u\"Say \\\"hi\\\" {v}\"_s, {{u\"v\"_s, 1}}));\n"
                   "other(uiText(\n    u\"Saving\u2026\"_s));\n"
                   "notAKey(uiTextFor(u\"x\"_s));\n");
        file.close();
        QCOMPARE(scanUiTextKeys(dir.path()), (QStringList{u"Save"_s, u"Saving…"_s, u"Say \"hi\" {v}"_s}));
    }

    // The shipped catalogues: broken files fail, keys a catalogue lacks are reported.
    void shippedCatalogues() {
        const QStringList keys = scanUiTextKeys(QStringLiteral(COVENLY_SOURCE_DIR "/app"));
        QVERIFY2(!keys.isEmpty(), "no uiText keys found in the sources");
        qInfo("%lld texts in the sources", static_cast<long long>(keys.size()));
        QStringList failures;
        for (const SupportedLanguage& language : supportedLanguages()) {
            if (language.code == u"en"_s) {
                continue;
            }
            const QString path =
                QStringLiteral(COVENLY_SOURCE_DIR "/assets/l10n/") + language.code + u".json"_s;
            if (!QFile::exists(path)) {
                failures << language.code + u": no catalogue file"_s;
                continue;
            }
            const CatalogueReport report = checkCatalogue(readFile(path), keys);
            for (const QString& error : report.errors) {
                failures << language.code + u": "_s + error;
            }
            if (!report.missing.isEmpty()) {
                qInfo("%s lacks %lld of %lld texts:\n  %s", qPrintable(language.code),
                      static_cast<long long>(report.missing.size()), static_cast<long long>(keys.size()),
                      qPrintable(report.missing.join(u"\n  "_s)));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    void checkerRejectsBrokenCatalogues_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QStringList>("missing");
        const QStringList keys{u"Save"_s, u"{count} of {total}"_s, u"More"_s};
        QTest::newRow("good, one text lacking") << u"good.json"_s << 0 << QStringList{u"More"_s};
        QTest::newRow("invalid JSON") << u"invalid.json"_s << 1 << QStringList{};
        QTest::newRow("lost placeholder") << u"placeholders.json"_s << 1 << QStringList{u"More"_s};
    }

    void checkerRejectsBrokenCatalogues() {
        QFETCH(QString, fixture);
        QFETCH(int, errors);
        QFETCH(QStringList, missing);
        const QStringList keys{u"Save"_s, u"{count} of {total}"_s, u"More"_s};
        const CatalogueReport report =
            checkCatalogue(readFile(QStringLiteral(COVENLY_FIXTURES "/l10n/check/") + fixture), keys);
        QCOMPARE(report.errors.size(), errors);
        QCOMPARE(report.missing, missing);
    }

    void checkerRejectsWhatIsNotAnObject() {
        QCOMPARE(checkCatalogue("[\"Save\"]", {u"Save"_s}).errors.size(), 1);
        QCOMPARE(checkCatalogue("{\"Save\": \"\xff\"}", {u"Save"_s}).errors.size(), 1); // not UTF-8
        QCOMPARE(checkCatalogue("", {u"Save"_s}).errors.size(), 1);
    }
};

QTEST_GUILESS_MAIN(CatalogueCheckTest)
#include "tst_catalogue_check.moc"
