#include "widgets/AccessibleWidgets.h"

#include "widgets/BottomSheet.h"
#include "widgets/DateField.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/SegmentedControl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>

#include <vector>

using namespace Qt::StringLiterals;

namespace covenly {

namespace {

constexpr const char* kRadioItem = "covenlyRadioItem";
constexpr const char* kHeading = "covenlyHeading";

// The text interface of a control whose shown value is read, never edited: a date, a chosen entry.
class ShownTextInterface : public QAccessibleTextInterface {
public:
    virtual QString shownText() const = 0;

    // An empty selection at position 0: there is no caret or selection to report, and requests to
    // set one are ignored.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        const QString all = shownText();
        // Offsets from a client are clamped, and a negative end means the rest of the text. With
        // "12 May", text(3, -1) gives "May"; text(4, 2) has its end raised to 4 and gives an empty
        // string.
        start = qBound(0, start, int(all.size()));
        end = end < 0 ? int(all.size()) : qBound(start, end, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }
};

// A text field: editable text named by its label, its text as value. The inner editor does the editing
// and carries the same name, so the focus lands on a named entry too; the field stands for it in the
// tree and hands on its text interfaces.
class TextFieldAccessible : public QAccessibleWidget {
public:
    explicit TextFieldAccessible(OutlinedTextField* field)
        : QAccessibleWidget(field, QAccessible::EditableText) {}

    // The cast holds because the factory builds this class only for an OutlinedTextField.
    OutlinedTextField* field() const { return static_cast<OutlinedTextField*>(widget()); }
    QAccessibleInterface* editorInterface() const {
        return QAccessible::queryAccessibleInterface(field()->editor());
    }

    // The base class would list the field's child widgets; these overrides keep the field a single
    // entry in the tree.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return field()->accessibleName().isEmpty() ? field()->label() : field()->accessibleName();
        case QAccessible::Description:
            return field()->hint();
        case QAccessible::Value:
            return field()->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.selectableText = true;
        s.multiLine = field()->isMultiLine();
        s.focused = field()->editor()->hasFocus();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface) {
            // Text calls go straight to the editor's interface, so caret, selection and edits are
            // kept in one place. Without an editor interface the base class answers.
            if (QAccessibleInterface* editor = editorInterface()) {
                return editor->interface_cast(type);
            }
        }
        return QAccessibleWidget::interface_cast(type);
    }
};

// A field that shows one value and picks it in a pop-up: a combo box named by its label, with what it
// shows as its value and as read-only text.
class PopupFieldAccessible : public QAccessibleWidget, public ShownTextInterface {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // Subclasses supply these three and shownText; the name, value, state and actions here are
    // built from them.
    virtual QString label() const = 0;
    virtual bool isOpen() const = 0;
    virtual void open() = 0;

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? label() : widget()->accessibleName();
        case QAccessible::Value:
            return shownText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    using ShownTextInterface::text;

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        s.expanded = isOpen();
        return s;
    }

    QStringList actionNames() const override {
        // Show-menu and press do the same, so a client that knows only one of them can open the
        // pop-up; the base class's actions follow.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            open();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            // The text interface is a second base at its own address, so it must be cast before it
            // becomes a void pointer; a plain "this" would make the caller use the wrong base.
            // Editable text is not offered here, which leaves the value read-only to clients.
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
};

// A drop-down. The list is not offered as a child: it is made only when it first opens.
class DropDownAccessible : public PopupFieldAccessible {
public:
    explicit DropDownAccessible(OutlinedDropDown* box)
        : PopupFieldAccessible(box, QAccessible::ComboBox) {}

    OutlinedDropDown* box() const { return static_cast<OutlinedDropDown*>(widget()); }
    QString shownText() const override { return box()->currentText(); }
    QString label() const override { return box()->label(); }
    bool isOpen() const override { return box()->isPopupOpen(); }
    void open() override { box()->showPopup(); }

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

// A date field, whose pop-up is the calendar. Its clear button, when it shows, is its child.
class DateFieldAccessible : public PopupFieldAccessible {
public:
    explicit DateFieldAccessible(DateField* field)
        : PopupFieldAccessible(field, QAccessible::ComboBox) {}

    DateField* field() const { return static_cast<DateField*>(widget()); }
    QString shownText() const override { return field()->displayText(); }
    QString label() const override { return field()->label(); }
    bool isOpen() const override { return field()->openDialog() != nullptr; }
    void open() override { field()->openCalendar(); }
};

// One segment of a segmented control: a radio item, checked while it is the chosen one.
class SegmentAccessible : public DrawnItemAccessible, public QAccessibleActionInterface {
public:
    SegmentAccessible(SegmentedControl* control, int index)
        : DrawnItemAccessible(control)
        , control_(control)
        , index_(index) {}

    bool isValid() const override { return control_ && index_ < control_->count(); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && control_ ? control_->label(index_) : QString();
    }
    QRect rect() const override {
        if (!control_) {
            return {};
        }
        const QRect r = control_->segmentRect(index_);
        return QRect(control_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!control_) {
            s.invalid = true;
            return s;
        }
        const bool chosen = control_->currentIndex() == index_;
        s.checkable = true;
        s.checked = chosen;
        s.focusable = true;
        s.focused = chosen && control_->hasFocus();
        s.disabled = !control_->isEnabled();
        s.invisible = !control_->isVisible();
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // A client may still ask for a press after the control was disabled or destroyed, so both
        // are ruled out first.
        if (action == pressAction() && control_ && control_->isEnabled()) {
            control_->chooseAsUser(index_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

private:
    QPointer<SegmentedControl> control_;
    int index_;
};

// A segmented control: a group named by the control's accessible name, one radio item per segment,
// the chosen segment's label as its value.
class SegmentedControlAccessible : public QAccessibleWidget {
public:
    explicit SegmentedControlAccessible(SegmentedControl* control)
        : QAccessibleWidget(control, QAccessible::Grouping)
        , segments_([control](int index) { return new SegmentAccessible(control, index); }) {}

    SegmentedControl* control() const { return static_cast<SegmentedControl*>(widget()); }

    int childCount() const override { return control()->count(); }
    QAccessibleInterface* child(int index) const override { return segments_.item(index, childCount()); }
    int indexOfChild(const QAccessibleInterface* child) const override { return segments_.indexOf(child); }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* segment = child(i);
            if (segment->rect().contains(x, y)) {
                return segment;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return control()->hasFocus() ? child(control()->currentIndex()) : nullptr;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return control()->label(control()->currentIndex());
        }
        return QAccessibleWidget::text(t);
    }

private:
    mutable DrawnItems segments_;
};

// A checkable button shown as one item of a set of choices.
class RadioItemAccessible : public QAccessibleWidget {
public:
    explicit RadioItemAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            // Does what a mouse click would, signals and toggling included, and has no effect on a
            // disabled button, so no separate check is needed.
            button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// A bottom sheet: a modal dialog named by the sheet's accessible name.
class SheetAccessible : public QAccessibleWidget {
public:
    explicit SheetAccessible(BottomSheet* sheet)
        : QAccessibleWidget(sheet, QAccessible::Dialog) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.modal = true;
        return s;
    }
};

// A plain window that can hold a bottom sheet. While one is open it stands for the sheet and what lies
// above it (a message with an Undo, say); the controls the sheet covers are not offered.
class SheetHostAccessible : public QAccessibleWidget {
public:
    explicit SheetHostAccessible(QWidget* window)
        : QAccessibleWidget(window) {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shown();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType()) {
            return -1;
        }
        return int(shown().indexOf(static_cast<QWidget*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QList<QWidget*> children = shown();
        for (qsizetype i = children.size() - 1; i >= 0; --i) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(children[i]);
            if (iface && iface->rect().contains(x, y)) {
                return iface;
            }
        }
        return nullptr;
    }

private:
    // The child widgets offered, in stacking order (the order of children(), lowest first).
    QList<QWidget*> shown() const {
        QList<QWidget*> all;
        qsizetype sheetAt = -1;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (!child || child->isWindow()) {
                continue;
            }
            if (auto* sheet = qobject_cast<BottomSheet*>(child); sheet && sheet->isOpen()) {
                sheetAt = all.size();
            }
            all.append(child);
        }
        return sheetAt < 0 ? all : all.mid(sheetAt);
    }
};

// A label that titles a part of a window.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }
};

// Consulted before the toolkit's own factory (factories installed later are asked first), for the most
// derived class name only, so that a control's own interface wins over its base class's.
QAccessibleInterface* accessibleWidgetFactory(const QString& className, QObject* object) {
    if (className != QLatin1StringView(object->metaObject()->className())) {
        return nullptr;
    }
    if (auto* field = qobject_cast<OutlinedTextField*>(object)) {
        return new TextFieldAccessible(field);
    }
    if (auto* box = qobject_cast<OutlinedDropDown*>(object)) {
        return new DropDownAccessible(box);
    }
    if (auto* date = qobject_cast<DateField*>(object)) {
        return new DateFieldAccessible(date);
    }
    if (auto* control = qobject_cast<SegmentedControl*>(object)) {
        return new SegmentedControlAccessible(control);
    }
    if (auto* sheet = qobject_cast<BottomSheet*>(object)) {
        return new SheetAccessible(sheet);
    }
    if (auto* label = qobject_cast<QLabel*>(object); label && label->property(kHeading).toBool()) {
        return new HeadingAccessible(label);
    }
    // Only a window made straight from QWidget: the toolkit's own windows (dialogs, menus) keep theirs.
    if (auto* window = qobject_cast<QWidget*>(object);
        window && window->isWindow() &&
        (object->metaObject() == &QWidget::staticMetaObject ||
         object->metaObject()->superClass() == &QWidget::staticMetaObject)) {
        return new SheetHostAccessible(window);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button && button->property(kRadioItem).toBool()) {
        return new RadioItemAccessible(button);
    }
    return nullptr;
}

} // namespace

// Can be called repeatedly: the flag lets only the first call register the factory. Interfaces
// made before that call keep the form the toolkit gave them.
void installAccessibleWidgets() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(accessibleWidgetFactory);
    }
}

// Has to come before the first accessibility query for the button, since Qt keeps the interface
// made then and does not ask the factory again.
void presentAsRadioItem(QAbstractButton* button) {
    installAccessibleWidgets();
    button->setProperty(kRadioItem, true);
}

void presentAsHeading(QLabel* label) {
    installAccessibleWidgets();
    label->setProperty(kHeading, true);
    // Setting the label's text has already made its interface, as plain text (the toolkit makes one for
    // every change it reports, listened to or not, and keeps it); that one goes, and the next one asked for
    // is the heading.
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(label)));
}

// Tells clients that the choice moved, in the order state, value, focus. The control must already
// hold the new index, because clients read the segments' state back when an event reaches them.
void notifySegmentChosen(SegmentedControl* control, int previous, int current) {
    // Without a listening client the segment interfaces need not be created at all.
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(control);
    if (!group) {
        return;
    }
    QAccessible::State checked;
    // In a state-change event the flags name what changed, not the new value, so the same mask
    // serves the segment that lost the check and the one that gained it.
    checked.checked = true;
    for (int index : {previous, current}) {
        if (QAccessibleInterface* segment = group->child(index)) {
            QAccessibleStateChangeEvent event(segment, checked);
            QAccessible::updateAccessibility(&event);
        }
    }
    QAccessibleValueChangeEvent value(control, control->label(current));
    QAccessible::updateAccessibility(&value);
    if (control->hasFocus()) {
        // The keyboard focus stays on the control while the choice moves, so the new segment has
        // to be announced as the focused item.
        if (QAccessibleInterface* segment = group->child(current)) {
            QAccessibleEvent focus(segment, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

// The event carries the value given here, so it has to match what the control's interface reports
// as its value.
void notifyShownValueChanged(QWidget* control, const QString& value) {
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(control, value);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace covenly
