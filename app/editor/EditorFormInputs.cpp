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
    InputReload(QWidget* input, Reload reload)
        : QObject(input)
        , reload_(std::move(reload)) {
        setObjectName(objectNameForAll());
    }
    static QString objectNameForAll() { return u"inputReload"_s; }
    bool canReload() const { return bool(reload_); }
    void reload(ContractRecord& record) const { reload_(record); }

private:
    Reload reload_;
};

TextStore storeThrough(const TextAccess& field) {
    return [field](ContractRecord& record, const QString& text) {
        if (QString* value = field(record)) {
            *value = text;
        }
    };
}

QString valueThrough(const TextAccess& field, ContractRecord& record, const QString& fallback) {
    if (!field) {
        return fallback;
    }
    const QString* value = field(record);
    return value ? *value : QString();
}

} // namespace

OutlinedTextField* makeTextInput(AppState& state, const TextInputSpec& spec, QWidget* parent) {
    OutlinedTextField::Options options;
    options.label = spec.label;
    options.text = valueThrough(spec.field, state.currentContract, spec.text);
    options.hint = spec.hint;
    options.maxLength = spec.maxLength;
    options.lines = spec.lines;
    auto* field = new OutlinedTextField(options, parent);
    field->setObjectName(spec.identity);
    if (spec.inputHints != Qt::ImhNone) {
        field->setInputHints(spec.inputHints);
    }
    const TextStore store = spec.field ? storeThrough(spec.field) : spec.store;
    QObject::connect(field, &OutlinedTextField::textEdited, field, [&state, store](const QString& text) {
        store(state.currentContract, text);
        state.scheduleSave();
    });
    InputReload::Reload reload;
    if (spec.field) {
        reload = [field, access = spec.field](ContractRecord& record) {
            const QString text = valueThrough(access, record, {});
            // An unchanged text keeps its caret and selection.
            if (field->text() != text) {
                field->setText(text);
            }
        };
    }
    new InputReload(field, reload);
    return field;
}

DateField* makeDateInput(AppState& state, const DateInputSpec& spec, QWidget* parent) {
    DateField::Options options;
    options.label = spec.label;
    options.value = valueThrough(spec.field, state.currentContract, spec.value);
    // "None" is shown as built, in every language.
    options.formatter = [](const QString& text) { return text.isEmpty() ? u"None"_s : formatPdfDate(text); };
    options.parser = [](const QString& text) { return parseDateText(text); };
    options.clearable = spec.clearable;
    options.clearToolTip = u"Clear "_s + spec.englishLabel;
    auto* field = new DateField(options, parent);
    field->setObjectName(spec.identity);
    const TextStore store = spec.field ? storeThrough(spec.field) : spec.store;
    QObject::connect(field, &DateField::valueEdited, field, [&state, store](const QString& text) {
        store(state.currentContract, text);
        state.scheduleSave();
    });
    InputReload::Reload reload;
    if (spec.field) {
        reload = [field, access = spec.field](ContractRecord& record) {
            const QString value = valueThrough(access, record, {});
            if (field->value() != value) {
                field->setValue(value);
            }
        };
    }
    new InputReload(field, reload);
    return field;
}

OutlinedDropDown* makeDropDown(AppState& state, const DropDownSpec& spec, QWidget* parent) {
    const int current = spec.load ? spec.load(state.currentContract) : spec.current;
    auto* box = new OutlinedDropDown(spec.label, spec.choices, current, parent);
    box->setObjectName(spec.identity);
    QObject::connect(box, &QComboBox::activated, box, [&state, store = spec.store](int index) {
        store(state.currentContract, index);
        state.scheduleSave();
    });
    InputReload::Reload reload;
    if (spec.load) {
        reload = [box, load = spec.load](ContractRecord& record) {
            const int index = load(record);
            if (box->currentIndex() != index) {
                box->setCurrentIndex(index);
            }
        };
    }
    new InputReload(box, reload);
    return box;
}

void setInputReload(QWidget* input, std::function<void(ContractRecord& record)> reload) {
    new InputReload(input, std::move(reload));
}

TextStore storeField(QString ContractRecord::*field) {
    return [field](ContractRecord& record, const QString& text) { record.*field = text; };
}

TextAccess recordField(QString ContractRecord::*field) {
    return [field](ContractRecord& record) { return &(record.*field); };
}

bool reloadInputs(QWidget* root, ContractRecord& record) {
    QList<const InputReload*> inputs;
    for (const QObject* child : root->findChildren<QObject*>(InputReload::objectNameForAll())) {
        if (const auto* input = dynamic_cast<const InputReload*>(child)) {
            if (!input->canReload()) {
                return false;
            }
            inputs.append(input);
        }
    }
    for (const InputReload* input : inputs) {
        input->reload(record);
    }
    return true;
}

} // namespace covenly
