#include "compare/ComparePage.h"

#include "compare/CompareTexts.h"
#include "header/PageBar.h"
#include "model/RecordComparison.h"
#include "model/VersionRecord.h"
#include "state/ExportChanges.h"
#include "text/UiText.h"
#include "theme/TextRole.h"
#include "theme/Theme.h"
#include "theme/ThemeEvents.h"
#include "widgets/Buttons.h"
#include "widgets/OutlinedDropDown.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTextDocument>

#include <cmath>

using namespace Qt::StringLiterals;

namespace covenly {

namespace {

constexpr int kPagePadding = 16;
constexpr int kMaxContentWidth = 760;

QLabel* richLabel(const QString& html, TextRole role, QWidget* parent) {
    QLabel* label = makeLabel(QString(), role, parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setWordWrap(true);
    return label;
}

// A change's title: wants the width of its text on one line, so it wraps only when the row is narrower
// than that (a wrapping label alone asks for far less, and the stretch beside it took the rest).
class TitleLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override {
        ensurePolished(); // the text role's font comes from the style sheet
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(font());
        document.setHtml(text());
        const QMargins m = contentsMargins();
        const int width = int(std::ceil(document.idealWidth())) + m.left() + m.right() + 2 * margin();
        return {width, heightForWidth(width)};
    }
};

// One change: a focusable box holding its kind, its title and its marked texts, read as one item.
class ChangeItem : public QFrame {
public:
    ChangeItem(const QString& kind, const QString& titleHtml, const QString& spokenTitle, QWidget* parent)
        : QFrame(parent) {
        setObjectName(u"compareItem"_s);
        setFocusPolicy(Qt::TabFocus);
        const ThemeColors& colors = currentThemeColors();
        setStyleSheet(
            u"QFrame#compareItem { background: %1; border: 1px solid %2; border-radius: 10px; }"
            "QFrame#compareItem:focus { border: 2px solid %3; }"_s.arg(
                colors.surface.name(), colors.cardOutline.name(QColor::HexArgb), colors.primary.name()));
        column_ = new QVBoxLayout(this);
        column_->setContentsMargins(14, 10, 14, 12);
        column_->setSpacing(4);
        auto* head = new QHBoxLayout;
        head->setSpacing(10);
        QLabel* badge = makeLabel(kind, TextRole::Small, this);
        badge->setObjectName(u"changeKind"_s);
        badge->setWordWrap(false);
        head->addWidget(badge, 0, Qt::AlignTop);
        auto* title = new TitleLabel(this);
        setTextRole(title, TextRole::Body);
        title->setTextFormat(Qt::RichText);
        title->setText(titleHtml);
        title->setWordWrap(true);
        title->setObjectName(u"changeTitle"_s);
        // The title stays beside its kind, whichever way its own text runs.
        head->addWidget(title);
        head->addStretch(1);
        column_->addLayout(head);
        setAccessibleName(kind + u": "_s + spokenTitle);
    }

    void addText(const QString& html, const QString& spoken) {
        QLabel* text = richLabel(html, TextRole::Secondary, this);
        text->setObjectName(u"changeText"_s);
        column_->addWidget(text);
        spoken_ << spoken;
        setAccessibleDescription(spoken_.join(u". "_s));
    }

private:
    QVBoxLayout* column_;
    QStringList spoken_;
};

QLabel* groupTitle(const QString& text, QWidget* parent) {
    QLabel* label = makeLabel(text, TextRole::Title, parent);
    label->setObjectName(u"compareGroup"_s);
    return label;
}

QString position(std::optional<qsizetype> index) {
    return index ? QString::number(*index + 1) : QString();
}

MarkedText plain(const QString& text) {
    return {{TextSpan::Kind::Same, text}};
}

// "before → after", the old value struck through and the new one underlined.
MarkedText beforeAfter(const QString& before, const QString& after) {
    MarkedText text;
    if (!before.trimmed().isEmpty())
        text.append({TextSpan::Kind::Removed, before.simplified()});
    if (!before.trimmed().isEmpty() && !after.trimmed().isEmpty())
        text.append({TextSpan::Kind::Same, u" \u2192 "_s});
    if (!after.trimmed().isEmpty())
        text.append({TextSpan::Kind::Added, after.simplified()});
    return text;
}

// The marks in the theme's colours: insertions in the primary colour, deletions in the danger colour.
QString html(const MarkedText& text) {
    const ThemeColors& colors = currentThemeColors();
    return markedHtml(text, colors.primary, colors.danger);
}

ChangeItem* fieldChangeItem(const FieldChange& f, QWidget* list) {
    const QString label = fieldLabelText(f.key);
    auto* item = new ChangeItem(uiText(u"Changed"_s), label.toHtmlEscaped(), label, list);
    const MarkedText value =
        f.key == u"logo"_s ? plain(logoChangeText(f.before, f.after)) : beforeAfter(f.before, f.after);
    item->addText(html(value), markedSpoken(value));
    return item;
}

ChangeItem* sectionChangeItem(const SectionChange& s, QWidget* list) {
    MarkedText heading = plain(position(s.afterIndex ? s.afterIndex : s.beforeIndex) + u". "_s);
    heading.append(s.heading);
    auto* item = new ChangeItem(sectionKindText(s.kind), u"<b>"_s + html(heading) + u"</b>"_s,
                                markedSpoken(heading), list);
    if (s.moved) {
        const QString moved =
            uiText(u"Moved from position {from} to {to}"_s,
                   {{u"from"_s, position(s.beforeIndex)}, {u"to"_s, position(s.afterIndex)}});
        item->addText(moved.toHtmlEscaped(), moved);
    }
    if (!s.body.isEmpty()) {
        const MarkedText body = s.kind == SectionChange::Kind::Changed ? condensed(s.body) : s.body;
        item->addText(html(body), markedSpoken(body));
    }
    return item;
}

// An added or removed item is marked as a whole; a changed one shows what changed in its status and its
// resolution.
ChangeItem* feedbackChangeItem(const FeedbackChange& f, QWidget* list) {
    const FeedbackItem& shown = f.kind == FeedbackChange::Kind::Removed ? f.before : f.after;
    const TextSpan::Kind whole = f.kind == FeedbackChange::Kind::Added     ? TextSpan::Kind::Added
                                 : f.kind == FeedbackChange::Kind::Removed ? TextSpan::Kind::Removed
                                                                           : TextSpan::Kind::Same;
    const QString title = shown.date + u" \u00b7 "_s + shown.area.simplified();
    auto* item =
        new ChangeItem(feedbackKindText(f.kind), u"<b>"_s + title.toHtmlEscaped() + u"</b>"_s, title, list);
    const MarkedText text{{whole, shown.text.simplified()}};
    item->addText(html(text), markedSpoken(text));
    const MarkedText status =
        f.statusChanged ? beforeAfter(f.before.status, f.after.status) : MarkedText{{whole, shown.status}};
    const QString statusLabel = uiText(u"Status"_s) + u": "_s;
    item->addText(statusLabel.toHtmlEscaped() + html(status), statusLabel + markedSpoken(status));
    if (f.resolutionChanged || (whole != TextSpan::Kind::Same && !shown.resolution.trimmed().isEmpty())) {
        const MarkedText resolution =
            f.resolutionChanged ? f.resolution : MarkedText{{whole, shown.resolution.simplified()}};
        const QString resolutionLabel = uiText(u"Resolution"_s) + u": "_s;
        item->addText(resolutionLabel.toHtmlEscaped() + html(resolution),
                      resolutionLabel + markedSpoken(resolution));
    }
    return item;
}

// Takes out the items of the list shown before: hidden at once, deleted through the event loop.
void clearChanges(QVBoxLayout* listLayout) {
    while (QLayoutItem* item = listLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// One group of the list: its title, then an item per change; nothing when there are no changes of the kind.
template <typename Change>
void addGroup(QVBoxLayout* listLayout, const QString& title, const QList<Change>& changes,
              ChangeItem* (*itemOf)(const Change&, QWidget*)) {
    if (changes.isEmpty())
        return;
    QWidget* list = listLayout->parentWidget();
    listLayout->addWidget(groupTitle(title, list));
    for (const Change& change : changes)
        listLayout->addWidget(itemOf(change, list));
}

} // namespace

ComparePage::ComparePage(AppState& state, qsizetype versionIndex, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , fromSide_(versionIndex)
    , screen_(*this, WidgetExportScreen::ShownWhile::Visible) {
    setObjectName(u"comparePage"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const PageBar bar = makePageBar(uiText(u"Compare"_s), this);
    back_ = bar.back;
    connect(back_, &QToolButton::clicked, this, &ComparePage::backRequested);
    export_ = new Button(uiText(u"Export changes"_s), ButtonKind::Outlined, u"picture_as_pdf"_s, bar.bar);
    export_->setObjectName(u"exportChanges"_s);
    connect(export_, &QPushButton::clicked, this, &ComparePage::exportChanges);
    bar.row->addWidget(export_);
    column->addWidget(bar.bar);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(u"compareScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A Tab stop, so the arrow and page keys scroll a change taller than the view.
    scroll->setProperty("keyboardScroll", true);
    auto* body = new QWidget(scroll);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    bodyColumn->setSpacing(12);

    auto* choices = new QHBoxLayout;
    choices->setSpacing(12);
    from_ = new OutlinedDropDown(uiText(u"From"_s), {}, 0, body);
    from_->setObjectName(u"compareFrom"_s);
    to_ = new OutlinedDropDown(uiText(u"To"_s), {}, 0, body);
    to_->setObjectName(u"compareTo"_s);
    choices->addWidget(from_, 1);
    choices->addWidget(to_, 1);
    bodyColumn->addLayout(choices);
    connect(from_, &QComboBox::activated, this, [this](int choice) {
        fromSide_ = sideAt(choice);
        rebuild();
    });
    connect(to_, &QComboBox::activated, this, [this](int choice) {
        toSide_ = sideAt(choice);
        rebuild();
    });

    summary_ = makeLabel(QString(), TextRole::Title, body);
    summary_->setObjectName(u"compareSummary"_s);
    // Read first, and again whenever the choice of sides changes it.
    summary_->setFocusPolicy(Qt::TabFocus);
    applySummaryColours();
    bodyColumn->addWidget(summary_);

    list_ = new QWidget(body);
    list_->setObjectName(u"compareChanges"_s);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(8);
    bodyColumn->addWidget(list_);
    bodyColumn->addStretch(1);
    body->setMaximumWidth(kMaxContentWidth + 2 * kPagePadding);
    scroll->setWidget(body);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(scroll, 1);

    auto* shortcut = new QShortcut(QKeySequence::Back, this);
    connect(shortcut, &QShortcut::activated, this, &ComparePage::backRequested);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &ComparePage::backRequested);

    listener_.emplace(state_, [this] {
        // The versions may have changed under the page (an undo): a side that is gone becomes the draft.
        const qsizetype count = state_.contract().versions.size();
        if (fromSide_ && *fromSide_ >= count)
            fromSide_.reset();
        if (toSide_ && *toSide_ >= count)
            toSide_.reset();
        rebuild();
    });
    rebuild();
}

void ComparePage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isThemeChangeEvent(event) && list_) {
        applySummaryColours();
        shown_.reset(); // the marks take the new theme's colours
        rebuild();
    }
}

void ComparePage::applySummaryColours() {
    // Reached by Tab only: its ring shows whenever it has the focus. The transparent border keeps the
    // ring's room, so the text stays where it is.
    summary_->setStyleSheet(
        u"QLabel#compareSummary { border: 2px solid transparent; border-radius: 10px; "
        "padding: 2px; }"
        "QLabel#compareSummary:focus { border-color: %1; }"_s.arg(currentThemeColors().primary.name()));
}

ComparePage::Side ComparePage::sideAt(int choice) const {
    // Choice 0 is the working draft, then the versions newest first, as the Versions card lists them.
    if (choice <= 0)
        return std::nullopt;
    return state_.contract().versions.size() - choice;
}

int ComparePage::choiceOf(Side side) const {
    return side ? int(state_.contract().versions.size() - *side) : 0;
}

void ComparePage::fillChoices() {
    QStringList names{uiText(u"Working draft"_s)};
    const QList<SavedVersion>& versions = state_.contract().versions;
    for (qsizetype i = versions.size() - 1; i >= 0; --i)
        names << versions[i].label; // shown as built, as in the Versions card
    for (OutlinedDropDown* choice : {from_, to_}) {
        const QSignalBlocker block(choice);
        choice->clear();
        choice->addItems(names);
    }
    from_->setCurrentIndex(choiceOf(fromSide_));
    to_->setCurrentIndex(choiceOf(toSide_));
}

ContractRecord ComparePage::recordOf(Side side) const {
    const ContractRecord& draft = state_.contract();
    return side ? versionRecord(draft, draft.versions[*side]) : draft;
}

QString ComparePage::englishNameOf(Side side) const {
    // The document's fixed texts are English.
    return side ? state_.contract().versions[*side].label : u"Working draft"_s;
}

void ComparePage::rebuild() {
    fillChoices();
    export_->setEnabled(!exporting_);
    // The state also notifies for a saved draft, a new preview or an export: the changes are built again
    // only when one of the two sides differs, so the list keeps its focus and no comparison is repeated.
    std::pair<ContractRecord, ContractRecord> sides{recordOf(fromSide_), recordOf(toSide_)};
    if (shown_ == sides)
        return;
    shown_ = std::move(sides);
    const RecordComparison comparison = compareRecords(shown_->first, shown_->second);
    summary_->setText(changeSummary(comparison, uiText));
    summary_->setAccessibleName(summary_->text());

    clearChanges(listLayout_);
    addGroup(listLayout_, uiText(u"Fields"_s), comparison.fields, fieldChangeItem);
    addGroup(listLayout_, uiText(u"Sections"_s), comparison.sections, sectionChangeItem);
    addGroup(listLayout_, uiText(u"Feedback"_s), comparison.feedback, feedbackChangeItem);
}

void ComparePage::exportChanges() {
    if (exporting_)
        return;
    exporting_ = true;
    export_->setEnabled(false);
    QPointer<ComparePage> self(this);
    covenly::exportChanges(
        state_, screen_,
        {recordOf(fromSide_), recordOf(toSide_), englishNameOf(fromSide_), englishNameOf(toSide_)})
        .then(this, [self] {
            if (!self)
                return;
            self->exporting_ = false;
            self->export_->setEnabled(true);
        });
}

} // namespace covenly
