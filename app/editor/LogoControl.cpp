/*
 * Lets the user add, replace or remove the contract's logo. The work is asynchronous: pickLogo
 * opens the dialog and hands a chosen path to takeFile, which also serves files dropped on the
 * card, and the state does the checking and storing. The buttons are not changed along the way;
 * the listener runs refresh, which derives their look from the contract.
 */
#include "editor/LogoControl.h"

#include "images/LogoLog.h"
#include "platform/FileDialogs.h"
#include "text/UiText.h"
#include "theme/TextRole.h"
#include "widgets/Buttons.h"
#include "widgets/Snackbar.h"
#include "widgets/WrapRowLayout.h"

#include <QLabel>
#include <QMimeData>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace covenly {

namespace {

constexpr int kRowSpacing = 8;

} // namespace

QStringList LogoControl::pickerExtensions() {
    return {u"png"_s, u"jpg"_s, u"jpeg"_s, u"webp"_s};
}

std::optional<QString> LogoControl::droppedFile(const QMimeData* mime) {
    // The size test comes before first(), which needs a non-empty list. Two files give nullopt
    // rather than the first of them, and so does a single web address. The file's type is not
    // looked at here.
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1 ||
        !mime->urls().first().isLocalFile()) {
        return std::nullopt;
    }
    return mime->urls().first().toLocalFile();
}

LogoControl::LogoControl(AppState& state, FileDialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , dialogs_(dialogs)
    , listener_(state, [this] { refresh(); }) {
    setObjectName(u"logoControl"_s);
    auto* row = new WrapRowLayout(this, kRowSpacing);

    pick_ = new Button(uiText(u"Add logo"_s), ButtonKind::Outlined, u"image"_s, this);
    pick_->setObjectName(u"logoPick"_s);
    connect(pick_, &QPushButton::clicked, this, &LogoControl::pickLogo);
    row->addWidget(pick_);

    remove_ = new Button(uiText(u"Remove logo"_s), ButtonKind::Text, QString(), this);
    remove_->setObjectName(u"logoRemove"_s);
    connect(remove_, &QPushButton::clicked, this, &LogoControl::removeLogo);
    row->addWidget(remove_);

    caption_ = makeLabel(uiText(u"PNG, JPG or WebP, up to 20 MB"_s), TextRole::Secondary, this);
    caption_->setWordWrap(false);
    row->addWidget(caption_);

    // Sets the starting look. It has to follow the creation of both buttons, because refresh()
    // dereferences pick_ and remove_.
    refresh();
}

LogoControl::~LogoControl() = default;

void LogoControl::refresh() {
    const bool hasLogo = !state_.contract().logo.isEmpty();
    pick_->setText(hasLogo ? uiText(u"Replace logo"_s) : uiText(u"Add logo"_s));
    remove_->setVisible(hasLogo);
}

void LogoControl::removeLogo() {
    // The buttons are left alone here; they change when the listener reacts to the edit.
    state_.edit([](ContractRecord& record) { record.logo.clear(); });
}

void LogoControl::pickLogo() {
    // Every continuation runs on this control's thread and is dropped once the control is gone.
    QFuture<std::optional<PlatformFile>> picked;
    // A throw from pickFile leaves no future to chain on, so it is handled here. A later failure
    // arrives in onFailed, and both log it and end the flow.
    try {
        picked = dialogs_.pickFile(pickerExtensions(), FileType::Custom);
    } catch (const std::exception& error) {
        qCWarning(lcLogo) << "logo dialog failed:" << error.what();
        Q_EMIT pickingFinished();
        return;
    }
    picked
        .then(this,
              [this](const std::optional<PlatformFile>& file) {
                  if (!file) {
                      Q_EMIT pickingFinished(); // cancelled
                      return;
                  }
                  // pickingFinished is not emitted here, since takeFile does so once the state has
                  // dealt with the file.
                  takeFile(file->path());
              })
        .onFailed(this, [this](const std::exception& error) {
            qCWarning(lcLogo) << "logo dialog failed:" << error.what();
            Q_EMIT pickingFinished();
        });
}

void LogoControl::takeFile(const QString& path) {
    // The state checks, reads, shrinks and stores; the control shows what it says. Its continuations are
    // dropped once the control is gone, so a message never reaches a closed screen.
    state_.setLogoFromFile(path)
        .then(this,
              [this](const std::optional<QString>& refused) {
                  // A value is the reason for the refusal; nullopt means there is nothing to
                  // report.
                  if (refused) {
                      showMessage(*refused);
                  }
                  Q_EMIT pickingFinished();
              })
        .onCanceled(this, [this] { Q_EMIT pickingFinished(); });
}

void LogoControl::showMessage(const QString& text) {
    Snackbar::show(window(), text);
}

} // namespace covenly
