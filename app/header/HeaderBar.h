#pragma once

#include "header/TopAction.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QMenu;

namespace covenly {

class BrandBlock;
class IconButton;
class LanguageMenu;
class UpdateBadge;

// The top bar of the screen: the brand block at the start; at the end the update badge, the language
// menu and the document actions, then an 8-pixel gap. In a wide window each action is a button of its
// own (a text button without icon, an icon button with its label as tooltip); in a narrow one they fold
// into the "More" menu, whose rows show the actions' descriptions.
class HeaderBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 64;
    static constexpr int kStartPadding = 16;
    static constexpr int kEndGap = 8;

    HeaderBar(QList<TopAction> actions, bool wide, QWidget* parent = nullptr);

    bool isWide() const { return wide_; }
    void setWide(bool wide);

    BrandBlock* brand() const { return brand_; }
    UpdateBadge* updateBadge() const { return badge_; }
    LanguageMenu* languageMenu() const { return language_; }
    // One button per action, in list order; shown in the wide layout only.
    const QList<QAbstractButton*>& actionButtons() const { return buttons_; }
    // The "More" button (nullptr without actions); shown in the narrow layout only.
    IconButton* moreButton() const { return more_; }
    // The help button, at the start of the bar's end group; nullptr until setHelpAction.
    IconButton* helpButton() const { return help_; }
    // Adds help where it takes nobody's place: in the wide layout an icon button ahead of the update
    // badge, in the narrow one a last row of the "More" menu, below a separator.
    void setHelpAction(const TopAction& action);
    QMenu* moreMenu() const { return moreMenu_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyEdgeMargins();

    QHBoxLayout* row_ = nullptr;
    QList<TopAction> actions_;
    bool wide_;
    BrandBlock* brand_;
    UpdateBadge* badge_;
    LanguageMenu* language_;
    QList<QAbstractButton*> buttons_;
    IconButton* more_ = nullptr;
    IconButton* help_ = nullptr;
    QMenu* moreMenu_ = nullptr;
};

} // namespace covenly
