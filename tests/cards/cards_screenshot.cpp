// Draws the Client feedback, Versions and Style cards of the sample contract into a PNG file, in the
// theme COVENLY_THEME names (light or dark). With "logo" after the file name it draws the logo control
// instead, without and with a logo.

#include "editor/FeedbackCard.h"
#include "editor/LogoControl.h"
#include "editor/StyleCard.h"
#include "editor/VersionsCard.h"
#include "model/SampleContract.h"
#include "platform/FileDialogs.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "theme/Theme.h"

#include <QApplication>
#include <QEventLoop>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace covenly;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Exit code 2 marks a wrong call; a picture that cannot be saved ends in 1 at the bottom.
    if (argc < 2) {
        std::fprintf(stderr, "usage: cards_screenshot <file.png>\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerInterfaceFonts();
    applyTheme(app);

    AppState state;
    ContractRecord& record = StateAccess::contract(state);
    record = sampleContract();
    record.accentColor = u"#0f766e"_s;
    record.templateName = u"modern"_s;
    // At most two feedback items stay, so the picture keeps a manageable height however many the
    // sample holds.
    if (record.feedback.size() > 2) {
        record.feedback = record.feedback.mid(0, 2);
    }
    SavedVersion first;
    first.label = u"Version 1"_s;
    first.note = u"First draft sent to the client"_s;
    first.savedAt.wallClock = std::chrono::sys_days(std::chrono::year(2026) / 3 / 2) + std::chrono::hours(9);
    // The copy carries the date over as well: seven days added to 2 March 09:00 give 9 March
    // 09:00. Its note is cleared so that the list shows a version with a note and one without.
    SavedVersion second = first;
    second.label = u"Version 2"_s;
    second.note.clear();
    second.savedAt.wallClock += std::chrono::days(7);
    record.versions = {first, second};
    record.versionLabel = u"Version 3"_s;
    record.versionNote = u"Payment terms updated after client call"_s;

    QWidget page;
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, currentThemeColors().background);
    page.setPalette(palette);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    AppState withLogo;
    StateAccess::contract(withLogo).logo = u"iVBORw0KGgo="_s;
    // In logo mode the two cards differ in their state alone: the first has its logo cleared, the
    // second has one set.
    if (argc > 2 && QByteArray(argv[2]) == "logo") {
        StateAccess::contract(state).logo.clear();
        for (AppState* shown : {&state, &withLogo}) {
            auto* card = new FormCard(u"Party A (you)"_s, QString(), &page);
            card->addWidget(new LogoControl(*shown, FileDialogs::instance(), card));
            column->addWidget(card);
        }
    } else {
        column->addWidget(new FeedbackCard(state, &page));
        column->addWidget(new VersionsCard(state, &page));
        column->addWidget(new StyleCard(state, &page));
    }
    column->addStretch(1);
    page.resize(560, 400);
    page.show();
    // The height depends on how texts wrap at a width of 560. heightForWidth gives -1 for a layout
    // without such a dependency, and the size hint is used then. The pass after processEvents
    // measures again, once pending layout work is done.
    page.resize(560, page.heightForWidth(560) > 0 ? page.heightForWidth(560) : page.sizeHint().height());
    QApplication::processEvents();
    page.adjustSize();
    page.resize(560, page.sizeHint().height());
    // A focused input would be drawn with its focus look, so the focus is taken away before the
    // grab.
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // Let the labels' float animations come to rest.
    QEventLoop settle;
    // Animations advance only while an event loop runs, so a plain sleep would leave them where
    // they were. The timer ends this loop after 600 ms.
    QTimer::singleShot(600, &settle, &QEventLoop::quit);
    settle.exec();
    return page.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
