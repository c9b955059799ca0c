/*
 * Builds an icon button whose menu has a checkable row per supported language. A triggered row
 * passes its code to the shared LanguageCatalogue, which holds the current language and signals
 * whether the button may show. The checks are read back from the catalogue before the menu opens.
 */
#include "header/LanguageMenu.h"

#include "l10n/LanguageCatalogue.h"
#include "l10n/SupportedLanguages.h"
#include "text/UiText.h"

#include <QActionGroup>
#include <QMenu>

namespace covenly {

using namespace Qt::StringLiterals;

LanguageMenu::LanguageMenu(QWidget* parent)
    : IconButton(u"translate"_s, uiText(u"Language"_s), parent)
    , menu_(new QMenu(this)) {
    setObjectName(u"languageMenu"_s);
    menu_->setObjectName(u"languageMenuRows"_s);
    auto* group = new QActionGroup(menu_);
    group->setExclusive(true);
    for (const SupportedLanguage& language : supportedLanguages()) {
        // Each language under its own name, never looked up.
        QAction* row = menu_->addAction(language.nativeName);
        row->setData(language.code);
        row->setCheckable(true);
        group->addAction(row);
        // The code is captured by value because the row outlives the loop.
        connect(row, &QAction::triggered, this,
                [code = language.code] { LanguageCatalogue::instance().set(code); });
    }
    connect(menu_, &QMenu::aboutToShow, this, &LanguageMenu::updateChecks);
    connect(this, &QToolButton::clicked, this, [this] { popUpUnder(this, menu_); });
    updateChecks();

    LanguageCatalogue& catalogue = LanguageCatalogue::instance();
    // The signal reports only later changes, so the present state is applied by hand.
    setVisible(catalogue.languageMenuAvailable());
    connect(&catalogue, &LanguageCatalogue::languageMenuAvailableChanged, this, &QWidget::setVisible);
}

void popUpUnder(QWidget* button, QMenu* menu) {
    menu->setLayoutDirection(button->layoutDirection());
    const int width = menu->sizeHint().width();
    // With a 40-pixel button and a 200-pixel menu, x is 40 - 200 = -160, so the right edges meet.
    const int x = button->isRightToLeft() ? 0 : button->width() - width;
    menu->popup(button->mapToGlobal(QPoint(x, button->height())));
}

void LanguageMenu::updateChecks() {
    const QString current = LanguageCatalogue::instance().current();
    for (QAction* row : menu_->actions()) {
        // setChecked emits toggled, not triggered, so syncing the rows does not set the language
        // again.
        row->setChecked(row->data().toString() == current);
    }
}

} // namespace covenly
