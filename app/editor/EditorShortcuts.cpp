/*
 * Builds the help list of shortcuts, each row pairing a key sequence with its description. The
 * keys come from the shared key functions, so a changed binding shows here without a second edit,
 * while a new shortcut needs its own row. Descriptions are looked up anew on each call.
 */
#include "editor/EditorShortcuts.h"

#include "text/UiText.h"
#include "widgets/Snackbar.h"

using namespace Qt::StringLiterals;

namespace covenly {

QList<ShortcutRow> editorShortcutRows() {
    return {
        {editorkeys::save(), uiText(u"Save the contract on this device"_s)},
        {editorkeys::newContract(), uiText(u"Start a new contract"_s)},
        {editorkeys::savedContracts(), uiText(u"Open the saved contracts"_s)},
        {editorkeys::exportContract(), uiText(u"Export the contract as PDF"_s)},
        {editorkeys::exportReviewLog(), uiText(u"Export the review log"_s)},
        {editorkeys::quit(), uiText(u"Quit (the draft is saved first)"_s)},
        {editorkeys::help(), uiText(u"Show this help"_s)},
        {editorkeys::closePage(), uiText(u"Close the preview or comparison page"_s)},
        {Snackbar::reachKey(), uiText(u"Go to the buttons of the message at the bottom"_s)},
    };
}

} // namespace covenly
