/*
 * Assembles a page's top bar and returns its parts, leaving the back button for the caller to
 * connect.
 */
#include "header/PageBar.h"

#include "theme/TextRole.h"
#include "widgets/Buttons.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace covenly {

PageBar makePageBar(const QString& title, QWidget* parent) {
    auto* bar = new QWidget(parent);
    bar->setObjectName(u"HeaderBar"_s);
    // A plain QWidget paints no style sheet background without this attribute.
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 16, 4);
    row->setSpacing(8);
    // The back button's tooltip is the toolkit's own word, translated with its standard texts.
    auto* back = new IconButton(u"arrow_back"_s, QCoreApplication::translate("QShortcut", "Back"), bar);
    back->setMirrorsInRightToLeft(true);
    row->addWidget(back);
    QLabel* label = makeLabel(title, TextRole::Title, bar);
    label->setWordWrap(false);
    // The stretch gives the title the spare width, so widgets added later sit at the end edge.
    row->addWidget(label, 1);
    return {bar, row, back, label};
}

} // namespace covenly
