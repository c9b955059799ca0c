#include "editor/HelpWindow.h"

#include "editor/EditorShortcuts.h"
#include "state/ContractKind.h"
#include "text/UiText.h"
#include "theme/TextRole.h"
#include "update/UpdateCheck.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/Buttons.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace covenly {

namespace {

// The size the window asks for, and the room it leaves on a smaller screen for the window's frame.
constexpr QSize kPreferredSize(580, 760);
constexpr int kScreenMargin = 32;

// The preferred size, cut to the screen's free area: at a large scale the window still fits, and its
// content scrolls above the Close button.
QSize fittedSize(const QScreen* screen) {
    if (screen == nullptr)
        return kPreferredSize;
    const QRect available = screen->availableGeometry();
    return kPreferredSize.boundedTo(available.size() - QSize(2 * kScreenMargin, 2 * kScreenMargin))
        .expandedTo(QSize(240, 240));
}

// A resource that cannot be opened gives an empty string, so the licence box then shows the title
// without a text below it. Trimming leaves the spacing between the texts to the caller.
QString resourceText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = makeLabel(text, TextRole::Title, parent);
    presentAsHeading(label);
    return label;
}

// The editor's keyboard shortcuts under their heading, one row each: the keys, then what they do.
void addShortcuts(QVBoxLayout* column, QWidget* content) {
    column->addWidget(heading(uiText(u"Keyboard shortcuts"_s), content));
    auto* keys = new QGridLayout;
    keys->setHorizontalSpacing(24);
    keys->setVerticalSpacing(6);
    int row = 0;
    for (const ShortcutRow& shortcut : editorShortcutRows()) {
        auto* key = makeLabel(shortcut.keys.toString(QKeySequence::NativeText), TextRole::Body, content);
        key->setObjectName(u"shortcutKeys"_s);
        key->setStyleSheet(u"font-weight: 700;"_s);
        keys->addWidget(key, row, 0, Qt::AlignTop);
        keys->addWidget(makeLabel(shortcut.description, TextRole::Body, content), row, 1);
        ++row;
    }
    keys->setColumnStretch(1, 1);
    column->addLayout(keys);
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent) {
    setObjectName(u"helpWindow"_s);
    setWindowTitle(uiText(u"Help"_s));
    resize(fittedSize(screen()));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A Tab stop: the arrow and page keys scroll the shortcuts, which hold no control to Tab to.
    scroll->setProperty("keyboardScroll", true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 8);
    column->setSpacing(10);

    addShortcuts(column, content);
    column->addSpacing(8);
    addAbout(column, content);
    column->addSpacing(8);
    addDataFolder(column, content);
    column->addSpacing(8);
    addLicences(column, content);

    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    outer->addLayout(closeRow());
}

void HelpWindow::addAbout(QVBoxLayout* column, QWidget* content) {
    column->addWidget(heading(uiText(u"About"_s), content));
    // The product name and the maker line are the same in every language.
    column->addWidget(makeLabel(u"Covenly · by Brindle"_s, TextRole::Body, content));
    version_ =
        makeLabel(uiText(u"Version {v}"_s, {{u"v"_s, runningVersion()}}), TextRole::Secondary, content);
    version_->setObjectName(u"helpVersion"_s);
    column->addWidget(version_);
    column->addWidget(makeLabel(uiText(u"Proprietary software by Brindle. All rights reserved."_s),
                                TextRole::Secondary, content));
}

void HelpWindow::addDataFolder(QVBoxLayout* column, QWidget* content) {
    column->addWidget(heading(uiText(u"Data folder"_s), content));
    const QString folder = dataFolderPath();
    dataFolder_ = makeLabel(QDir::toNativeSeparators(folder), TextRole::Body, content);
    dataFolder_->setObjectName(u"helpDataFolder"_s);
    dataFolder_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Read as the path it shows, under the heading that says what it is.
    dataFolder_->setAccessibleDescription(uiText(u"Data folder"_s));
    column->addWidget(dataFolder_);
    openFolder_ = new Button(uiText(u"Open data folder"_s), ButtonKind::Outlined, {}, content);
    openFolder_->setEnabled(!folder.isEmpty());
    connect(openFolder_, &QPushButton::clicked, this,
            [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    column->addWidget(openFolder_, 0, Qt::AlignLeading);
}

void HelpWindow::addLicences(QVBoxLayout* column, QWidget* content) {
    column->addWidget(heading(uiText(u"Third-party licences"_s), content));
    const QString fontTitle = uiText(u"Public Sans font: SIL Open Font License 1.1"_s);
    const QString iconTitle = uiText(u"Icons: Apache License 2.0"_s);
    column->addWidget(makeLabel(fontTitle, TextRole::Body, content));
    column->addWidget(makeLabel(iconTitle, TextRole::Body, content));
    licences_ = new QPlainTextEdit(content);
    licences_->setObjectName(u"helpLicences"_s);
    licences_->setReadOnly(true);
    licences_->setAccessibleName(uiText(u"Third-party licences"_s));
    licences_->setMinimumHeight(220);
    // The licence texts are legal wording and stay in their own language.
    licences_->setPlainText(fontTitle + u"\n\n"_s + resourceText(u":/assets/licences/OFL-1.1.txt"_s) +
                            u"\n\n\n"_s + iconTitle + u"\n\n"_s +
                            resourceText(u":/assets/licences/Apache-2.0.txt"_s));
    column->addWidget(licences_, 1);
}

QHBoxLayout* HelpWindow::closeRow() {
    auto* close = new Button(uiText(u"Close"_s), ButtonKind::Filled, {}, this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 0, 24, 0);
    buttons->addStretch(1);
    buttons->addWidget(close);
    return buttons;
}

} // namespace covenly
