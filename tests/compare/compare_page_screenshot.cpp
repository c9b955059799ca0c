// Draws the compare page of the sample's Version 1 against its working draft into a PNG file, in the
// theme and language named on the command line: compare_page_screenshot <file.png> light|dark [LANG].

#include "CompareFixture.h"

#include "compare/ComparePage.h"
#include "l10n/CatalogueText.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "text/UiText.h"
#include "theme/Theme.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using namespace covenly;

namespace {

// The language's catalogue from the source tree as the text lookup.
void useCatalogue(const QString& code) {
    QFile file(QStringLiteral(COVENLY_SOURCE_DIR "/assets/l10n/") + code + u".json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return;
    auto catalogue = std::make_shared<const Catalogue>(parseCatalogue(file.readAll()));
    setTextLookup([catalogue](const QString& english, const TextParams& params) {
        return translateText(*catalogue, english, params);
    });
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_page_screenshot <file.png> light|dark [LANG]\n");
        return 2;
    }
    const QString language = argc > 3 ? QString::fromLocal8Bit(argv[3]) : u"en"_s;
    if (language != u"en"_s) {
        useCatalogue(language);
        QLocale::setDefault(QLocale(language));
        if (language == u"ar"_s || language == u"ur"_s)
            QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    registerInterfaceFonts();
    applyTheme(app, qstrcmp(argv[2], "dark") == 0);

    AppState state;
    StateAccess::contract(state) = editortest::draftWithVersion();
    StateAccess::contract(state).feedback[0].status = u"Resolved"_s;
    ComparePage page(state, 0);
    page.resize(760, 900);
    page.show();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    page.backButton()->clearFocus();
    const bool saved = page.grab().save(QString::fromLocal8Bit(argv[1]));
    return saved ? 0 : 1;
}
