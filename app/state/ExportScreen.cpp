/*
 * Keeps the shared cell behind screen handles and builds the PDF save dialog's text.
 */
#include "state/ExportScreen.h"

#include "text/UiText.h"

using namespace Qt::StringLiterals;

namespace covenly {

SaveDialogText pdfSaveDialog(const QString& title) {
    return {title, {FileFilter{uiText(u"PDF files (*.pdf)"_s), u"*.pdf"_s}}};
}

ExportScreen::ExportScreen()
    : self_(std::make_shared<ExportScreen*>(this)) {}

// Handles still held share this cell, so their get() now gives nullptr.
ExportScreen::~ExportScreen() {
    *self_ = nullptr;
}

} // namespace covenly
