#pragma once

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace covenly {

// The bar at the top of a page pushed over the editor: a back button and the page's title. A page adds
// its own actions to `row` after the title.
struct PageBar {
    QWidget* bar;
    QHBoxLayout* row;
    QToolButton* back;
    QLabel* title;
};

PageBar makePageBar(const QString& title, QWidget* parent);

} // namespace covenly
