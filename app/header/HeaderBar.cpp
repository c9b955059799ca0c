#include "header/HeaderBar.h"

#include "header/BrandBlock.h"
#include "header/LanguageMenu.h"
#include "text/UiText.h"
#include "theme/Theme.h"
#include "update/UpdateBadge.h"
#include "widgets/ButtonKeys.h"
#include "widgets/Buttons.h"
#include "widgets/ShortcutToolTip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// What a button or a menu row of the action runs: its callback, if it has one.
std::function<void()> runner(const std::function<void()>& callback) {
    // The callback is copied into the lambda, so the connection does not depend on the TopAction
    // it came from. Calling an empty std::function would throw, hence the test.
    return [callback] {
        if (callback) {
            callback();
        }
    };
}

} // namespace

HeaderBar::HeaderBar(QList<TopAction> actions, bool wide, QWidget* parent)
    : QWidget(parent)
    , actions_(std::move(actions))
    , wide_(wide) {
    setObjectName(u"headerBar"_s);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The arrow keys go from action to action and stay in the bar.
    setArrowKeyGroup(this);

    auto* row = new QHBoxLayout(this);
    row_ = row;
    applyEdgeMargins();
    row->setSpacing(4);

    brand_ = new BrandBlock(this);
    // The brand block gives way first: the product name is cut before an action leaves the bar.
    brand_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    brand_->setMinimumWidth(BrandBlock::kMarkSize);
    row->addWidget(brand_, 1, Qt::AlignVCenter);

    badge_ = new UpdateBadge(u"covenly"_s, this);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    language_ = new LanguageMenu(this);
    row->addWidget(language_, 0, Qt::AlignVCenter);

    for (qsizetype i = 0; i < actions_.size(); ++i) {
        const TopAction& action = actions_[i];
        QAbstractButton* button = nullptr;
        if (action.iconName.isEmpty()) {
            button = new Button(action.label, ButtonKind::Text, {}, this);
        } else {
            button = new IconButton(action.iconName, action.label, this);
        }
        // The name stays the label; the tooltip adds the keys.
        if (!action.shortcut.isEmpty()) {
            button->setToolTip(shortcutToolTip(action.label, action.shortcut));
        }
        button->setObjectName(u"headerAction-"_s + QString::number(i));
        connect(button, &QAbstractButton::clicked, this, runner(action.callback));
        row->addWidget(button, 0, Qt::AlignVCenter);
        buttons_.append(button);
    }

    if (!actions_.isEmpty()) {
        more_ = new IconButton(u"more_vert"_s, uiText(u"More"_s), this);
        more_->setObjectName(u"headerMore"_s);
        moreMenu_ = new QMenu(more_);
        moreMenu_->setObjectName(u"headerMoreRows"_s);
        for (const TopAction& action : actions_) {
            // The descriptions are shown as built, in every language.
            QAction* item = moreMenu_->addAction(action.description);
            connect(item, &QAction::triggered, this, runner(action.callback));
        }
        connect(more_, &QToolButton::clicked, this, [this] { popUpUnder(more_, moreMenu_); });
        row->addWidget(more_, 0, Qt::AlignVCenter);
    }
    setWide(wide_);
}

void HeaderBar::setWide(bool wide) {
    wide_ = wide;
    for (QAbstractButton* button : buttons_) {
        button->setVisible(wide_);
    }
    if (more_) {
        more_->setVisible(!wide_);
    }
    // In the narrow layout help is a row of the "More" menu. With no such menu its button stays
    // visible at any width, or help would be out of reach.
    if (help_) {
        help_->setVisible(wide_ || !more_);
    }
}

void HeaderBar::setHelpAction(const TopAction& action) {
    // A second call is ignored; the first action stays.
    if (help_) {
        return;
    }
    help_ = new IconButton(action.iconName, action.label, this);
    help_->setObjectName(u"headerHelp"_s);
    help_->setToolTip(shortcutToolTip(action.label, action.shortcut));
    connect(help_, &QAbstractButton::clicked, this, runner(action.callback));
    // Inserting at the badge's current index pushes the badge along and puts help right before it.
    row_->insertWidget(row_->indexOf(badge_), help_, 0, Qt::AlignVCenter);
    if (moreMenu_) {
        moreMenu_->addSeparator();
        QAction* item = moreMenu_->addAction(action.label);
        item->setObjectName(u"headerMoreHelp"_s);
        connect(item, &QAction::triggered, this, runner(action.callback));
    }
    // Applies the current layout to the new button, which setWide() could not reach before.
    setWide(wide_);
}

void HeaderBar::applyEdgeMargins() {
    // Layout margins are not mirrored: the start padding and the end gap swap sides by hand.
    if (isRightToLeft()) {
        // Left and right margins are 16 and 8 when reading left to right, and 8 and 16 when
        // reading right to left.
        row_->setContentsMargins(kEndGap, 0, kStartPadding, 0);
    } else {
        row_->setContentsMargins(kStartPadding, 0, kEndGap, 0);
    }
}

void HeaderBar::changeEvent(QEvent* event) {
    // The direction can change while the bar exists, so the margins chosen in the constructor must
    // be worked out again.
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyEdgeMargins();
    }
    QWidget::changeEvent(event);
}

void HeaderBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), currentThemeColors().background);
}

} // namespace covenly
