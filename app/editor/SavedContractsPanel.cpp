#include "editor/SavedContractsPanel.h"

#include "editor/StatusLine.h"
#include "l10n/UiText.h"
#include "model/AmountText.h"
#include "shell/Theme.h"
#include "widgets/BottomSheet.h"
#include "widgets/Buttons.h"
#include "widgets/Cards.h"
#include "widgets/TextRole.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <chrono>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kTitleLines = 2;

// Text over at most a few lines, the last one cut with an ellipsis when the text needs more.
class ClampedText : public QWidget {
public:
    ClampedText(QString text, QFont font, int maxLines, QWidget* parent)
        : QWidget(parent)
        , text_(std::move(text))
        , maxLines_(maxLines) {
        setFont(font);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setAccessibleName(text_);
    }

    QString text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return int(lines(width).size()) * fontMetrics().lineSpacing();
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_), heightForWidth(400)}; }
    QSize minimumSizeHint() const override {
        return {fontMetrics().averageCharWidth() * 6, fontMetrics().lineSpacing()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(currentThemeColors().onSurface);
        // The line reads in its own direction and sits at the start of the screen's.
        painter.setLayoutDirection(text_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        const QStringList shown = lines(width());
        const int flags = int(Qt::AlignAbsolute) |
                          int(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        for (int i = 0; i < shown.size(); ++i) {
            painter.drawText(QRect(0, i * fontMetrics().lineSpacing(), width(), fontMetrics().lineSpacing()),
                             flags | Qt::AlignVCenter, shown[i]);
        }
    }

private:
    QStringList lines(int width) const {
        QStringList out;
        if (width <= 0) {
            return {text_};
        }
        QTextLayout layout(text_, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(width);
            if (out.size() == maxLines_ - 1) {
                out.append(fontMetrics().elidedText(text_.mid(line.textStart()), Qt::ElideRight, width));
                break;
            }
            out.append(text_.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return out;
    }

    QString text_;
    int maxLines_;
};

// One line that shrinks its font to fit its width rather than being cut.
class FittedText : public QWidget {
public:
    FittedText(QString text, QFont font, QWidget* parent)
        : QWidget(parent)
        , text_(std::move(text)) {
        setFont(font);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setAccessibleName(text_);
    }
    QString text() const { return text_; }
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
    }
    QSize minimumSizeHint() const override {
        return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont f = font();
        const int full = fontMetrics().horizontalAdvance(text_);
        if (full > width() && full > 0) {
            f.setPixelSize(qMax(6, int(f.pixelSize() * width() / qreal(full))));
        }
        painter.setFont(f);
        painter.setPen(currentThemeColors().onSurface);
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignTrailing | Qt::AlignAbsolute, text_);
    }

private:
    QString text_;
};

QDate localDate(const Timestamp& time) {
    const auto day = std::chrono::floor<std::chrono::days>(time.wallClock);
    const std::chrono::year_month_day ymd{day};
    return QDate(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
}

} // namespace

SavedContractsPanel::SavedContractsPanel(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , listener_(state, [this] { refresh(); }) {
    setObjectName(u"savedContractsPanel"_s);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(20, 8, 20, 20);
    layout_->setSpacing(4);

    auto* heading = makeLabel(uiText(u"Saved on this device"_s), TextRole::Title, this);
    heading->setObjectName(u"savedHeading"_s);
    layout_->addWidget(heading);
    // Built from the document kind and shown as built.
    auto* about = makeLabel(u"The last "_s + QString::number(state_.kind.historyLimit) + u' ' +
                                state_.kind.name + u"s you saved or exported."_s,
                            TextRole::Secondary, this);
    about->setObjectName(u"savedAbout"_s);
    alignWithReadingDirection(about);
    layout_->addWidget(about);
    layout_->addSpacing(12);
    refresh();
    layout_->addStretch(1);
}

SavedContractsPanel::~SavedContractsPanel() = default;

BottomSheet* SavedContractsPanel::openSheet(AppState& state, QWidget* window) {
    auto* sheet = new BottomSheet(window);
    auto* panel = new SavedContractsPanel(state);
    sheet->setContent(panel);
    connect(panel, &SavedContractsPanel::closeRequested, sheet, &BottomSheet::dismiss);
    sheet->open();
    return sheet;
}

QString SavedContractsPanel::entryTitle(const ContractRecord& record, const QString& documentName) {
    const QString number =
        record.contractNumber.isEmpty() ? u"Untitled "_s + documentName : record.contractNumber;
    const QString client = record.partyBName.isEmpty() ? u"No client"_s : record.partyBName;
    return number + u" · "_s + client;
}

QString SavedContractsPanel::mediumDate(QDate date, const QLocale& locale) {
    // The weekday, month and day in each language's own order.
    static const QHash<QLocale::Language, QString> patterns{
        {QLocale::English, u"ddd, MMM d"_s},
        {QLocale::German, u"ddd, d. MMM"_s},
        {QLocale::French, u"ddd d MMM"_s},
        {QLocale::Spanish, u"ddd, d MMM"_s},
        {QLocale::Portuguese, u"ddd, d 'de' MMM"_s},
        {QLocale::Russian, u"ddd, d MMM"_s},
        {QLocale::Japanese, u"M月d日(ddd)"_s},
        {QLocale::Chinese, u"M月d日ddd"_s},
        {QLocale::Korean, u"MMM d일 (ddd)"_s},
        {QLocale::Turkish, u"d MMM ddd"_s},
        {QLocale::Bangla, u"ddd d MMM"_s},
        {QLocale::Arabic, u"ddd، d MMM"_s},
        {QLocale::Urdu, u"ddd، d MMM"_s},
    };
    return locale.toString(date, patterns.value(locale.language(), u"ddd, d MMM"_s));
}

QList<QWidget*> SavedContractsPanel::entryCards() const {
    QList<QWidget*> cards;
    if (list_) {
        for (QObject* child : list_->children()) {
            if (auto* card = qobject_cast<RowBox*>(child)) {
                cards.append(card);
            }
        }
    }
    return cards;
}

void SavedContractsPanel::refresh() {
    QWidget* old = list_;
    list_ = new QWidget(this);
    list_->setObjectName(u"savedList"_s);
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    empty_ = nullptr;
    if (state_.savedContracts.isEmpty()) {
        empty_ = makeLabel(uiText(u"Nothing saved yet."_s), TextRole::Secondary, list_);
        empty_->setObjectName(u"savedEmpty"_s);
        empty_->setAlignment(Qt::AlignCenter);
        empty_->setContentsMargins(0, 40, 0, 40);
        column->addWidget(empty_);
    } else {
        for (const SavedContractEntry& entry : state_.savedContracts) {
            column->addWidget(buildEntry(entry, list_));
        }
    }
    if (old) {
        // The layout hands back the item that held the old widget; it is ours to delete.
        delete layout_->replaceWidget(old, list_);
        // The old list may be inside the click that asked for the refresh.
        old->hide();
        old->deleteLater();
    } else {
        layout_->addWidget(list_);
    }
    list_->show();
}

QWidget* SavedContractsPanel::buildEntry(const SavedContractEntry& entry, QWidget* parent) {
    auto* card = new RowBox(parent);
    card->setObjectName(u"savedEntry-"_s + entry.id);

    auto* top = new QGridLayout;
    top->setContentsMargins(4, 0, 4, 0);
    top->setHorizontalSpacing(12);
    top->setVerticalSpacing(2);
    // Shown as built from the entry and the document name.
    auto* title =
        new ClampedText(entryTitle(entry.data, state_.kind.name), interfaceFont(15, 700), kTitleLines, card);
    title->setObjectName(u"savedEntryTitle"_s);
    top->addWidget(title, 0, 0);
    auto* date = makeLabel(mediumDate(localDate(entry.savedAt), QLocale()), TextRole::Secondary, card);
    date->setObjectName(u"savedEntryDate"_s);
    alignWithReadingDirection(date);
    top->addWidget(date, 1, 0);
    if (entry.total) {
        auto* total = new FittedText(amountText(*entry.total), interfaceFont(15, 700), card);
        total->setObjectName(u"savedEntryTotal"_s);
        top->addWidget(total, 0, 1, 2, 1, Qt::AlignVCenter | Qt::AlignTrailing);
        top->setColumnStretch(0, 3);
        top->setColumnStretch(1, 1);
    }
    card->contentLayout()->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    auto* open = new Button(uiText(u"Open"_s), ButtonKind::Text, {}, card);
    open->setObjectName(u"savedOpen"_s);
    auto* duplicate = new Button(uiText(u"Duplicate"_s), ButtonKind::Text, {}, card);
    duplicate->setObjectName(u"savedDuplicate"_s);
    auto* remove = new Button(uiText(u"Delete"_s), ButtonKind::Text, {}, card);
    remove->setObjectName(u"savedDelete"_s);
    remove->setDanger(true);
    // Each button works on its own copy: the list it came from changes under it.
    connect(open, &Button::clicked, this, [this, entry] {
        state_.openSaved(entry);
        Q_EMIT closeRequested();
    });
    connect(duplicate, &Button::clicked, this, [this, entry] {
        state_.duplicateSaved(entry);
        Q_EMIT closeRequested();
    });
    connect(remove, &Button::clicked, this, [this, entry] { state_.deleteSaved(entry); });
    buttons->addWidget(open);
    buttons->addWidget(duplicate);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    card->contentLayout()->addLayout(buttons);
    return card;
}

} // namespace covenly
