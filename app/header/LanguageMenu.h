#pragma once

#include "widgets/Buttons.h"

class QMenu;

namespace covenly {

// The header's language menu: a translation icon whose menu lists the 17 languages by their own names,
// the one in use checked. Choosing one switches the whole interface to it and remembers the choice. It
// takes no space until the language start-up has made the menu available.
class LanguageMenu : public IconButton {
    Q_OBJECT

public:
    explicit LanguageMenu(QWidget* parent = nullptr);

    QMenu* languages() const { return menu_; }

private:
    void updateChecks();

    QMenu* menu_;
};

// Opens a header menu under its button, its end edge on the button's, so that the menu stays inside the
// window at the end of the bar (mirrored in right-to-left).
void popUpUnder(QWidget* button, QMenu* menu);

} // namespace covenly
