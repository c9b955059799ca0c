// Renders the generic widgets in both themes, for looking at them the way a user would:
//   widgets_gallery <output folder>
// writes widgets-light.png, widgets-dark.png, widgets-rtl.png, widgets-sheet-light.png and the calendar
// dialog in both themes.
#include "theme/TextRole.h"
#include "theme/Theme.h"
#include "widgets/BottomSheet.h"
#include "widgets/Buttons.h"
#include "widgets/Cards.h"
#include "widgets/Chip.h"
#include "widgets/DateField.h"
#include "widgets/NoticeBox.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/SegmentedControl.h"
#include "widgets/Snackbar.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace covenly;

namespace {

// The words of a gallery page that change with its language, so that one buildGallery serves them
// all. Strings written directly in buildGallery, such as the headline and the tooltips, stay
// English in every picture.
struct Texts {
    QString agreement, type, title, titleValue, number, effective, end, jurisdiction, jurisdictionHint,
        address, addressValue, sections, sectionsHint, heading, text, textValue, style, disclaimer, problem,
        exportPdf, exportLog, addSection, del, open, saved;
    QStringList types, templates, chips;
};

// Fills every member, which lets arabic() use it as a base.
Texts english() {
    Texts t;
    t.agreement = u"Agreement"_s;
    t.type = u"Agreement type"_s;
    t.title = u"Agreement title"_s;
    t.titleValue = u"Website redesign"_s;
    t.number = u"Contract number"_s;
    t.effective = u"Effective date"_s;
    t.end = u"End date (optional)"_s;
    t.jurisdiction = u"Jurisdiction (optional)"_s;
    t.jurisdictionHint = u"California, United States"_s;
    t.address = u"Address"_s;
    t.addressValue = u"Harbor Studio\n18 Pier Road\nSausalito, CA 94965"_s;
    t.sections = u"Agreement sections"_s;
    t.sectionsHint = u"Every section needs a heading and text. Use the arrows to reorder."_s;
    t.heading = u"Section 1 heading"_s;
    t.text = u"Text"_s;
    t.textValue = u"The designer delivers a responsive site with five page templates."_s;
    t.style = u"Style"_s;
    t.disclaimer = u"Covenly helps you write and track agreements. It is not legal advice; have important "
                   "contracts reviewed by a qualified lawyer."_s;
    t.problem = u"Maximum 40 agreement sections."_s;
    t.exportPdf = u"Export contract PDF"_s;
    t.exportLog = u"Export review log"_s;
    t.addSection = u"Add section"_s;
    t.del = u"Delete"_s;
    t.open = u"Open"_s;
    t.saved = u"PDF saved."_s;
    t.types = {u"Service Agreement"_s, u"Consulting Agreement"_s};
    t.templates = {u"Classic"_s, u"Modern"_s, u"Minimal"_s};
    // buildGallery takes the first two entries once more for the pair of chips on the style card,
    // beside the full row on the sections card.
    t.chips = {u"+ Services"_s, u"+ Payment"_s, u"+ Timeline"_s, u"+ Confidentiality"_s, u"+ IP"_s};
    return t;
}

Texts arabic() {
    // Starting from English, a member not set below, such as jurisdictionHint or saved, shows its
    // English text instead of nothing.
    Texts t = english();
    t.agreement = u"الاتفاقية"_s;
    t.type = u"نوع الاتفاقية"_s;
    t.title = u"عنوان الاتفاقية"_s;
    t.titleValue = u"إعادة تصميم الموقع"_s;
    t.number = u"رقم العقد"_s;
    t.effective = u"تاريخ السريان"_s;
    t.end = u"تاريخ الانتهاء (اختياري)"_s;
    t.jurisdiction = u"الاختصاص القضائي (اختياري)"_s;
    t.address = u"العنوان"_s;
    t.addressValue = u"استوديو المرفأ\nشارع الميناء 18\nدبي"_s;
    t.sections = u"أقسام الاتفاقية"_s;
    t.sectionsHint = u"يحتاج كل قسم إلى عنوان ونص. استخدم الأسهم لإعادة الترتيب."_s;
    t.heading = u"عنوان القسم 1"_s;
    t.text = u"النص"_s;
    t.textValue = u"يسلّم المصمم موقعًا متجاوبًا بخمسة قوالب للصفحات."_s;
    t.style = u"النمط"_s;
    t.disclaimer = u"يساعدك Covenly على كتابة الاتفاقيات ومتابعتها. هذا ليس استشارة قانونية."_s;
    t.problem = u"الحد الأقصى 40 قسمًا."_s;
    t.exportPdf = u"تصدير العقد PDF"_s;
    t.exportLog = u"تصدير سجل المراجعة"_s;
    t.addSection = u"إضافة قسم"_s;
    t.del = u"حذف"_s;
    t.open = u"فتح"_s;
    t.types = {u"اتفاقية خدمات"_s};
    t.templates = {u"كلاسيكي"_s, u"حديث"_s, u"بسيط"_s};
    t.chips = {u"+ الخدمات"_s, u"+ الدفع"_s, u"+ الجدول"_s};
    return t;
}

// The row has no parent yet; the card it is added to takes it over. An empty list gives a row
// without chips.
QWidget* chipRow(const QStringList& labels) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    // Without this the style's default margins would push the chips out of line with the card's
    // other content.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (const QString& l : labels)
        layout->addWidget(new Chip(l));
    // Takes the width left over, so the chips stay together at the side where reading starts.
    layout->addStretch();
    return row;
}

// Handed to the date fields as their formatter. An empty value, as an optional date may have,
// reads "None"; text that is no date, such as "2026-02-30", reads "-"; "2026-03-05" becomes "Mar
// 05, 2026". The locale is fixed to English, so the pictures do not depend on the machine's
// settings.
QString formatDate(const QString& iso) {
    if (iso.isEmpty())
        return u"None"_s;
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    return d.isValid() ? QLocale(QLocale::English).toString(d, u"MMM dd, yyyy"_s) : u"-"_s;
}

// The page: a form column of cards beside a column of the smaller pieces.
QWidget* buildGallery(const Texts& t, QLineEdit** focusTarget) {
    // The page has no parent, so the caller deletes it, and every widget placed on it goes with
    // it. focusTarget is written without a check and must point to a variable of the caller.
    auto* page = new QWidget;
    page->setObjectName(u"page"_s);
    page->setAutoFillBackground(true);
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(24, 24, 24, 24);
    columns->setSpacing(20);

    // Has no parent yet: its widgets become children of the page when addLayout joins it to the
    // columns below. The right column works the same way.
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    auto* agreement = new FormCard(t.agreement);
    agreement->addWidget(new OutlinedDropDown(t.type, t.types, 0));
    // Designated initialisers have to follow the order in which the members are declared; those
    // left out keep their defaults.
    agreement->addWidget(new OutlinedTextField({.label = t.title, .text = t.titleValue, .maxLength = 160}));
    auto* number = new OutlinedTextField({.label = t.number, .text = u"CTR-0007"_s, .maxLength = 60});
    agreement->addWidget(number);
    auto* dates = new QHBoxLayout;
    dates->setSpacing(12);
    dates->addWidget(
        new DateField({.label = t.effective, .value = u"2026-03-05"_s, .formatter = formatDate}));
    // Unlike the date beside it, this one can be cleared, so the picture shows both kinds in one
    // row.
    dates->addWidget(new DateField({.label = t.end,
                                    .value = u"2026-12-31"_s,
                                    .formatter = formatDate,
                                    .clearable = true,
                                    .clearToolTip = u"Clear End date (optional)"_s}));
    agreement->contentLayout()->addLayout(dates);
    // Has a hint but no text, because its line edit is the one handed out for the focus.
    auto* jurisdiction =
        new OutlinedTextField({.label = t.jurisdiction, .hint = t.jurisdictionHint, .maxLength = 120});
    agreement->addWidget(jurisdiction);
    agreement->addWidget(
        new OutlinedTextField({.label = t.address, .text = t.addressValue, .maxLength = 300, .lines = 3}));
    left->addWidget(agreement);

    auto* sections = new FormCard(t.sections, t.sectionsHint);
    sections->addWidget(chipRow(t.chips));
    auto* row = new RowBox;
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    // The factor 1 gives the heading all the width that the three buttons, added with 0, leave
    // over.
    headingRow->addWidget(
        new OutlinedTextField({.label = t.heading, .text = u"Services & Scope"_s, .maxLength = 120}), 1);
    auto* up = new IconButton(u"arrow_upward"_s, u"Move section 1 up"_s);
    // The first section cannot move further up, which puts a disabled icon button beside two
    // enabled ones.
    up->setEnabled(false);
    // Icon buttons line up with the outline, below the floating label's band.
    headingRow->addWidget(up, 0, Qt::AlignBottom);
    headingRow->addWidget(new IconButton(u"arrow_downward"_s, u"Move section 1 down"_s), 0, Qt::AlignBottom);
    headingRow->addWidget(new IconButton(u"close"_s, u"Remove section 1"_s), 0, Qt::AlignBottom);
    row->contentLayout()->addLayout(headingRow);
    row->addWidget(
        new OutlinedTextField({.label = t.text, .text = t.textValue, .maxLength = 4000, .lines = 3}));
    sections->addWidget(row);
    auto* add = new Button(t.addSection, ButtonKind::Text, u"add"_s);
    // A row with a stretch keeps the button at the starting side; the export buttons in the other
    // column are added directly to show them without one.
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch();
    sections->contentLayout()->addLayout(addRow);
    left->addWidget(sections);
    // Takes up the spare height, so the cards are not pulled apart when the other column is
    // taller.
    left->addStretch();
    // Both columns are added with the factor 1 and share the width evenly.
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    right->addWidget(makeLabel(u"Agreements, reviewed and ready to sign"_s, TextRole::Headline));
    right->addWidget(makeLabel(u"Everything is saved on this device as you type."_s, TextRole::Secondary));
    right->addWidget(new NoticeBox(t.disclaimer, false));
    auto* style = new FormCard(t.style);
    style->addWidget(new SegmentedControl(t.templates, 1));
    // value() gives an empty caption if a language has fewer chips, where at() would stop the
    // program.
    auto* checked = new Chip(t.chips.value(1));
    // Has to come before setChecked, which does nothing on a Qt button that is not checkable.
    checked->setCheckable(true);
    checked->setChecked(true);
    auto* chipLine = new QHBoxLayout;
    chipLine->addWidget(checked);
    // Left unchecked, to compare with the checked chip next to it.
    chipLine->addWidget(new Chip(t.chips.value(0)));
    chipLine->addStretch();
    style->contentLayout()->addLayout(chipLine);
    right->addWidget(style);
    right->addWidget(new NoticeBox(t.problem, true));
    auto* exportPdf = new Button(t.exportPdf, ButtonKind::Filled, u"picture_as_pdf"_s);
    right->addWidget(exportPdf);
    right->addWidget(new Button(t.exportLog, ButtonKind::Outlined, u"checklist"_s));
    auto* listButtons = new QHBoxLayout;
    listButtons->setSpacing(4);
    listButtons->addWidget(new Button(t.open, ButtonKind::Text));
    auto* del = new Button(t.del, ButtonKind::Text);
    del->setDanger(true);
    listButtons->addWidget(del);
    // The same caption and kind as the filled export button above, so that the two differ in being
    // enabled alone.
    auto* disabled = new Button(t.exportPdf, ButtonKind::Filled);
    disabled->setEnabled(false);
    listButtons->addWidget(disabled);
    listButtons->addStretch();
    right->addLayout(listButtons);
    right->addStretch();
    columns->addLayout(right, 1);

    *focusTarget = jurisdiction->lineEdit();
    return page;
}

// Waits until the widget has taken the focus it was given and no animation in it runs any more, so the
// picture shows each one where it comes to rest.
bool settled(QWidget* widget, QWidget* focused = nullptr) {
    // Asks again and again until the condition holds, for 5 seconds at most by Qt's default. After
    // that the result is false, and the callers then save no picture.
    return QTest::qWaitFor([widget, focused] {
        // Collected anew at each try, so an animation created in the meantime counts too. Only
        // those owned by the widget or something inside it are found; with none the condition
        // holds at once, and a paused one does not hold it up.
        const QList<QAbstractAnimation*> animations = widget->findChildren<QAbstractAnimation*>();
        return (!focused || focused->hasFocus()) &&
               std::none_of(animations.begin(), animations.end(), [](const QAbstractAnimation* animation) {
                   return animation->state() == QAbstractAnimation::Running;
               });
    });
}

// Draws one page to a file and returns false if the window did not appear, did not come to rest or
// could not be saved.
bool render(const QString& path, const Texts& texts, bool dark, Qt::LayoutDirection direction) {
    // Theme and direction are set before the page is built, so its widgets are created under them
    // and need not follow a change.
    applyTheme(*qApp, dark);
    QApplication::setLayoutDirection(direction);
    QLineEdit* focus = nullptr;
    QWidget* page = buildGallery(texts, &focus);
    page->resize(1200, 860);
    page->show();
    if (!QTest::qWaitForWindowExposed(page))
        return false;
    // hasFocus() is true only in the active window; without this, settled could wait for the focus
    // in vain.
    QApplication::setActiveWindow(page);
    // A focused empty field shows its floating label in the primary colour and its hint.
    focus->setFocus();
    // The order matters: grab() runs only after settled has succeeded. save() takes the format
    // from the .png ending and returns false if the file cannot be written.
    const bool ok = settled(page, focus) && page->grab().save(path);
    delete page;
    return ok;
}

bool renderSheet(const QString& path, const Texts& texts) {
    applyTheme(*qApp, false);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // Needed for the call alone: this picture gives no field the focus.
    QLineEdit* focus = nullptr;
    QWidget* page = buildGallery(texts, &focus);
    page->resize(1200, 860);
    page->show();
    if (!QTest::qWaitForWindowExposed(page))
        return false;
    // Placed on the page instead of in a window of its own, so that grabbing the page catches the
    // sheet as well.
    auto* sheet = new BottomSheet(page);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 4, 24, 24);
    layout->setSpacing(12);
    layout->addWidget(makeLabel(u"Saved on this device"_s, TextRole::Title));
    layout->addWidget(makeLabel(u"The last 15 contracts you saved or exported."_s, TextRole::Secondary));
    // The numbers count down as in a list with the newest first: CTR-0007 with Mar 13 at the top,
    // CTR-0004 with Mar 10 at the bottom.
    for (int i = 0; i < 4; ++i) {
        auto* card = new FormCard(u"CTR-000%1 · Harbor Studio"_s.arg(7 - i), u"Fri, Mar %1"_s.arg(13 - i));
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        buttons->addWidget(new Button(u"Open"_s, ButtonKind::Text));
        buttons->addWidget(new Button(u"Duplicate"_s, ButtonKind::Text));
        auto* del = new Button(u"Delete"_s, ButtonKind::Text);
        del->setDanger(true);
        buttons->addWidget(del);
        buttons->addStretch();
        card->contentLayout()->addLayout(buttons);
        layout->addWidget(card);
    }
    // Keeps the cards at the top if the sheet is taller than they need.
    layout->addStretch();
    sheet->setContent(content);
    sheet->open();
    // Shown on the same page after the sheet was opened, so one picture holds both.
    Snackbar::show(page, u"PDF saved."_s);
    // No focus is passed, so this waits for the animations alone, those of the sheet and the
    // message included where they belong to the page.
    const bool ok = settled(page) && page->grab().save(path);
    delete page;
    return ok;
}

bool renderCalendar(const QString& path, bool dark) {
    applyTheme(*qApp, dark);
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // A fixed date instead of today's, so that the picture shows the same month on every run.
    CalendarDialog dialog(QDate(2026, 3, 5), u"End date (optional)"_s);
    // show() returns at once, where exec() would wait for somebody to close the dialog.
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    return settled(&dialog) && dialog.grab().save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current folder.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : u"."_s;
    // Does nothing if the folder exists. If it cannot be created, the pictures fail to save and
    // the exit code tells.
    QDir().mkpath(folder);
    // Comes after the QApplication, which Qt's font database needs, and before the first picture,
    // so that all are drawn with the interface's fonts.
    registerInterfaceFonts();
    const QDir out(folder);
    bool ok = render(out.filePath(u"widgets-light.png"_s), english(), false, Qt::LeftToRight);
    // The call stands to the left of && so that it is made even after a failure: one picture that
    // fails does not keep the others from being drawn. With ok in front, the first failure would
    // skip all the rest.
    ok = render(out.filePath(u"widgets-dark.png"_s), english(), true, Qt::LeftToRight) && ok;
    ok = render(out.filePath(u"widgets-rtl.png"_s), arabic(), false, Qt::RightToLeft) && ok;
    ok = renderSheet(out.filePath(u"widgets-sheet-light.png"_s), english()) && ok;
    ok = renderCalendar(out.filePath(u"widgets-calendar-light.png"_s), false) && ok;
    ok = renderCalendar(out.filePath(u"widgets-calendar-dark.png"_s), true) && ok;
    // 0 only if all six pictures were saved, so a script can rely on the exit code.
    return ok ? 0 : 1;
}
