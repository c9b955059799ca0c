#include "shell/AppRoot.h"

#include "editor/EditorScreen.h"
#include "l10n/LanguageCatalogue.h"
#include "state/AppState.h"
#include "text/UiText.h"
#include "theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

AppRoot::AppRoot(std::unique_ptr<AppState> state, QWidget* parent)
    : QWidget(parent)
    , state_(std::move(state)) {
    setObjectName(u"appRoot"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(&LanguageCatalogue::instance(), &LanguageCatalogue::currentChanged, this, &AppRoot::rebuild);
    rebuild();
}

AppRoot::~AppRoot() {
    // The screens hold references to the state and unregister from it as they go: they must go first,
    // the one still waiting for its deferred deletion included.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void AppRoot::rebuild() {
    const QString title = uiText(u"Covenly – Brindle"_s);
    if (title != title_) {
        title_ = title;
        setAccessibleName(title_);
        Q_EMIT applicationTitleChanged(title_);
    }

    // The screen is built anew in the new language, but the user stays where they were in the form.
    const int formScroll = editor_ ? editor_->formScrollPosition() : 0;

    // The old screen may be the one whose menu asked for the change and still be inside that call:
    // it goes on the next turn of the event loop, out of sight until then.
    if (QWidget* old = home_.data()) {
        old->hide();
        layout()->removeWidget(old);
        old->deleteLater();
    }
    const EditorHome home = buildEditorHome(*state_, this);
    home_ = home.widget;
    editor_ = home.editor;
    layout()->addWidget(home_);
    editor_->restoreFormScrollPosition(formScroll);
    Q_EMIT rebuilt();
}

void AppRoot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentThemeColors().background);
}

} // namespace covenly
