/*
 * Makes the text, date and drop-down inputs of the editor and ties them to the contract record in
 * both directions. A user's edit goes through state.edit() into the record; on the way back,
 * reloadInputs() finds the InputReload object attached to each input and lets it show the record's
 * current value. A field access serves both directions, whereas an input made with a bare store
 * can write but not reload. The state is held by reference and has to outlive the inputs.
 */
#include "editor/EditorFormInputs.h"

#include "model/DateText.h"
#include "state/AppState.h"
#include "widgets/DateField.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// Knows how to show the record's current value in the input it belongs to.
class InputReload : public QObject {
public:
    using Reload = std::function<void(ContractRecord&)>;
    // Being a child of the input, it is deleted with it, so the input pointer held by the reload
    // function does not outlive its target.
    InputReload(QWidget* input, Reload reload)
        : QObject(input)
        , reload_(std::move(reload)) {
        setObjectName(objectNameForAll());
    }
    static QString objectNameForAll() { return u"inputReload"_s; }
    // An empty function is allowed and marks an input that cannot be refreshed in place.
    bool canReload() const { return bool(reload_); }
    void reload(ContractRecord& record) const { reload_(record); }

private:
    Reload reload_;
};

// An access may return null when its field is not in the record, such as a removed row; the text
// is then dropped.
TextStore storeThrough(const TextAccess& field) {
    return [field](ContractRecord& record, const QString& text) {
        if (QString* value = field(record)) {
            *value = text;
        }
    };
}

// The fallback counts only when there is no access at all. An access that finds nothing gives an
// empty text instead.
QString valueThrough(const TextAccess& field, const ContractRecord& record, const QString& fallback) {
    if (!field) {
        return fallback;
    }
    // The access hands out a field it can also store into, so it is given a copy (shared, not deep) of
    // the state's record, which the screen only reads.
    ContractRecord readable = record;
    // The pointer leads into the local copy, so the text itself is returned, not the pointer.
    const QString* value = field(readable);
    return value ? *value : QString();
}

} // namespace

OutlinedTextField* makeTextInput(AppState& state, const TextInputOptions& input, QWidget* parent) {
    OutlinedTextField::Options options;
    options.label = input.label;
    options.text = valueThrough(input.field, state.contract(), input.text);
    options.hint = input.hint;
    options.maxLength = input.maxLength;
    options.lines = input.lines;
    auto* field = new OutlinedTextField(options, parent);
    field->setObjectName(input.identity);
    if (input.inputHints != Qt::ImhNone) {
        field->setInputHints(input.inputHints);
    }
    // A field access wins over a separate store. It is copied into the handler because the options
    // may be gone by the time the user types.
    const TextStore store = input.field ? storeThrough(input.field) : input.store;
    QObject::connect(field, &OutlinedTextField::textEdited, field, [&state, store](const QString& text) {
        state.edit([&store, &text](ContractRecord& record) { store(record, text); });
    });
    InputReload::Reload reload;
    if (input.field) {
        reload = [field, access = input.field](ContractRecord& record) {
            const QString text = valueThrough(access, record, {});
            // An unchanged text keeps its caret and selection.
            if (field->text() != text) {
                field->setText(text);
            }
        };
    }
    // Attached even when the reload is empty, so that reloadInputs() notices this input and
    // refuses.
    new InputReload(field, reload);
    return field;
}

DateField* makeDateInput(AppState& state, const DateInputOptions& input, QWidget* parent) {
    DateField::Options options;
    options.label = input.label;
    options.value = valueThrough(input.field, state.contract(), input.value);
    // "None" is shown as built, in every language.
    options.formatter = [](const QString& text) { return text.isEmpty() ? u"None"_s : formatPdfDate(text); };
    options.parser = [](const QString& text) { return parseDateText(text); };
    options.clearable = input.clearable;
    options.clearToolTip = u"Clear "_s + input.englishLabel;
    auto* field = new DateField(options, parent);
    field->setObjectName(input.identity);
    const TextStore store = input.field ? storeThrough(input.field) : input.store;
    QObject::connect(field, &DateField::valueEdited, field, [&state, store](const QString& text) {
        state.edit([&store, &text](ContractRecord& record) { store(record, text); });
    });
    InputReload::Reload reload;
    if (input.field) {
        reload = [field, access = input.field](ContractRecord& record) {
            const QString value = valueThrough(access, record, {});
            // Setting the value only on a difference leaves a field that is already right
            // untouched.
            if (field->value() != value) {
                field->setValue(value);
            }
        };
    }
    new InputReload(field, reload);
    return field;
}

OutlinedDropDown* makeDropDown(AppState& state, const DropDownOptions& input, QWidget* parent) {
    const int current = input.load ? input.load(state.contract()) : input.current;
    auto* box = new OutlinedDropDown(input.label, input.choices, current, parent);
    box->setObjectName(input.identity);
    // Qt sends activated for a user's choice, not for setCurrentIndex(), so a reload does not
    // write back. It is also sent when the current row is picked again, which stores that row's
    // value.
    QObject::connect(box, &QComboBox::activated, box, [&state, store = input.store](int index) {
        state.edit([&store, index](ContractRecord& record) { store(record, index); });
    });
    InputReload::Reload reload;
    if (input.load) {
        reload = [box, load = input.load](ContractRecord& record) {
            const int index = load(record);
            if (box->currentIndex() != index) {
                box->setCurrentIndex(index);
            }
        };
    }
    new InputReload(box, reload);
    return box;
}

// For inputs made elsewhere. An empty function makes reloadInputs() refuse the whole form part
// that holds the input.
void setInputReload(QWidget* input, std::function<void(ContractRecord& record)> reload) {
    new InputReload(input, std::move(reload));
}

TextStore storeField(QString ContractRecord::*field) {
    return [field](ContractRecord& record, const QString& text) { record.*field = text; };
}

// The returned address points into the record passed in and is valid only as long as that record.
TextAccess recordField(QString ContractRecord::*field) {
    return [field](ContractRecord& record) { return &(record.*field); };
}

bool reloadInputs(QWidget* root, const ContractRecord& shown) {
    QList<const InputReload*> inputs;
    for (const QObject* child : root->findChildren<QObject*>(InputReload::objectNameForAll())) {
        if (const auto* input = dynamic_cast<const InputReload*>(child)) {
            // Checked for all inputs before the first is reloaded: with five reloadable inputs and
            // one that is not, the result is false and none has changed, so the caller can build
            // anew.
            if (!input->canReload()) {
                return false;
            }
            inputs.append(input);
        }
    }
    // A copy (shared, not deep), for the reloads go through accesses that can also store.
    ContractRecord record = shown;
    for (const InputReload* input : inputs) {
        input->reload(record);
    }
    // Also reached when no InputReload was found, so an input without one goes unnoticed and keeps
    // its old value.
    return true;
}

} // namespace covenly
