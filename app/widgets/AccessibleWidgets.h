#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace covenly {

class SegmentedControl;

// How the custom controls present themselves to assistive technology. Each field is named by its label
// and exposes what it shows as its value (and as read-only text, which is how screen readers on the
// desktop bus read a value that is not a number): text fields as editable text, drop-downs and date
// fields as combo boxes, a segmented control as a group of radio items. The controls install this
// themselves; installing it again does nothing.
void installAccessibleWidgets();

// Something a widget draws that is no widget of its own (a segment, a page): a leaf of the tree under
// the widget's interface, gone once the widget is. Subclasses give its role, texts, state and box.
class DrawnItemAccessible : public QAccessibleInterface {
public:
    explicit DrawnItemAccessible(QWidget* owner)
        : owner_(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* above = parent();
        return above ? above->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QWidget* owner() const { return owner_.data(); }

private:
    QPointer<QWidget> owner_;
};

// The drawn items of one widget's interface, made as they are first asked for and registered with the
// toolkit until the widget's interface goes.
class DrawnItems {
public:
    using Make = std::function<QAccessibleInterface*(int index)>;
    explicit DrawnItems(Make make)
        : make_(std::move(make)) {}
    DrawnItems(const DrawnItems&) = delete;
    DrawnItems& operator=(const DrawnItems&) = delete;
    ~DrawnItems() {
        for (QAccessible::Id id : ids_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Item `index` of `count`; none outside them.
    QAccessibleInterface* item(int index, int count) {
        if (index < 0 || index >= count) {
            return nullptr;
        }
        while (int(ids_.size()) <= index) {
            ids_.push_back(QAccessible::registerAccessibleInterface(make_(int(ids_.size()))));
        }
        return QAccessible::accessibleInterface(ids_[size_t(index)]);
    }
    int indexOf(const QAccessibleInterface* item) const {
        for (size_t i = 0; i < ids_.size(); ++i) {
            if (QAccessible::accessibleInterface(ids_[i]) == item) {
                return int(i);
            }
        }
        return -1;
    }

private:
    Make make_;
    std::vector<QAccessible::Id> ids_;
};

// Presents a checkable button as one radio item of a set (for swatches and the like): its checked state
// is the item being the chosen one.
void presentAsRadioItem(QAbstractButton* button);

// Presents a label as the heading of the part of the window below it.
void presentAsHeading(QLabel* label);

// Tells assistive technology that a segmented control's choice moved from `previous` to `current`
// (checked states, and the focus when the control has it).
void notifySegmentChosen(SegmentedControl* control, int previous, int current);

// Tells assistive technology that the value a control shows has changed.
void notifyShownValueChanged(QWidget* control, const QString& value);

} // namespace covenly
