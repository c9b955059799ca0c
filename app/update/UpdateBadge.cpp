#include "update/UpdateBadge.h"

#include "text/UiText.h"
#include "theme/TextRole.h"
#include "theme/Theme.h"
#include "theme/ThemeEvents.h"
#include "update/DownloadBase.h"
#include "update/ShownVersion.h"
#include "update/UpdateCheck.h"
#include "widgets/Buttons.h"
#include "widgets/Icons.h"

#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

constexpr int kIconSize = 18;

UpdateBadge::UrlOpener& urlOpener() {
    static UpdateBadge::UrlOpener opener;
    return opener;
}

void openInBrowser(const QUrl& url) {
    if (const auto& opener = urlOpener()) {
        opener(url);
        return;
    }
    // Whether a browser came up is neither awaited nor reported.
    QDesktopServices::openUrl(url);
}

} // namespace

UpdateBadge::UpdateBadge(QString slug, QWidget* parent)
    : QWidget(parent)
    , slug_(std::move(slug)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A text button of the theme, but in the theme's orange, so it tints its own icon (Button would
    // retint it in the primary colour).
    button_ = new QPushButton(this);
    button_->setObjectName(u"updateBadgeButton"_s);
    button_->setProperty("variant", u"text"_s);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setIconSize(QSize(kIconSize, kIconSize));
    applyColour();
    layout->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] { openDialog(); });
    retranslate();

    // Hidden widgets take no room in the header's layout.
    setVisible(false);
    QFuture<std::optional<QString>> check = checkForUpdate(slug_);
    if (check.isFinished()) {
        // A rebuilt header shows a known result at once instead of flickering in a moment later.
        showResult(check.resultCount() > 0 ? check.result() : std::nullopt);
    } else {
        check.then(this, [this](const std::optional<QString>& published) { showResult(published); });
    }
}

UpdateBadge::~UpdateBadge() = default;

void UpdateBadge::showResult(const std::optional<QString>& published) {
    published_ = published;
    // Without a parent, showing would open the badge as a window of its own; it shows once placed.
    if (parentWidget()) {
        setVisible(published_.has_value());
    }
}

void UpdateBadge::applyColour() {
    const QColor orange = currentThemeColors().attention;
    button_->setIcon(themedIcon(u"system_update"_s, orange, kIconSize));
    button_->setStyleSheet(
        u"QPushButton#updateBadgeButton { color: %1; }"_s.arg(orange.name(QColor::HexRgb)));
}

void UpdateBadge::retranslate() {
    button_->setText(uiText(u"Update"_s));
}

void UpdateBadge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    } else if (isThemeChangeEvent(event)) {
        applyColour();
    } else if (event->type() == QEvent::ParentChange && parentWidget()) {
        setVisible(published_.has_value());
    }
    QWidget::changeEvent(event);
}

QDialog* UpdateBadge::openDialog() {
    if (!published_) {
        return nullptr;
    }
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(u"updateDialog"_s);
    dialog->setWindowTitle(uiText(u"Update available"_s));

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);

    auto* title = new QLabel(dialog->windowTitle(), dialog);
    title->setObjectName(u"updateDialogTitle"_s);
    title->setTextFormat(Qt::PlainText);
    setTextRole(title, TextRole::Title);
    layout->addWidget(title);

    // The version is the server's text, checked to be a version: still shown as plain text, never
    // interpreted as markup.
    auto* message = new QLabel(
        uiText(
            u"Version {v} is ready (you have {cur}). Download and install it over this one; your records stay as they are."_s,
            {{u"v"_s, shownVersionText(*published_)}, {u"cur"_s, runningVersion()}}),
        dialog);
    message->setObjectName(u"updateDialogMessage"_s);
    setTextRole(message, TextRole::Body);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setMinimumWidth(320);
    message->setMaximumWidth(440);
    layout->addWidget(message);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    auto* later = new Button(uiText(u"Later"_s), ButtonKind::Text, QString(), dialog);
    later->setObjectName(u"updateLaterButton"_s);
    later->setAutoDefault(false);
    auto* download = new Button(uiText(u"Download update"_s), ButtonKind::Filled, QString(), dialog);
    download->setObjectName(u"updateDownloadButton"_s);
    download->setDefault(true);
    actions->addWidget(later);
    actions->addWidget(download);
    layout->addLayout(actions);

    connect(later, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(download, &QPushButton::clicked, dialog, [dialog, slug = slug_] {
        dialog->accept();
        // Built from the checked download address and the slug, never from anything the server sent.
        if (const std::optional<QUrl> installer = installerUrl(slug)) {
            openInBrowser(*installer);
        }
    });

    dialog->open();
    return dialog;
}

void UpdateBadge::setUrlOpenerForTesting(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

} // namespace covenly
