#pragma once

#include "model/ContractRecord.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace covenly {

class AppState;
class DateField;
class OutlinedDropDown;
class OutlinedTextField;

// Stores an input's new value into the working draft.
using TextStore = std::function<void(ContractRecord& record, const QString& text)>;
// The text field of the record an input edits, or nullptr when it is gone (a row past the end). An input
// given one both stores into it and can be reloaded from it, so that a card can keep its inputs across a
// new revision (see EditorFormCard::structureKey).
using TextAccess = std::function<QString*(ContractRecord& record)>;

// (Every member has an initialiser, so a designated initialiser may leave any of them out.)
// A text input of the form. It takes its text from the record once, when it is created; after that it
// keeps its own text, and every change stores the text unchanged and schedules a save.
struct TextInputOptions {
    QString identity = {}; // the object name: the input's identity, revision included
    QString label = {};    // already looked up
    QString text = {};     // the record's value at creation
    TextStore store = {};
    QString hint = {}; // already looked up
    int maxLength = 400;
    int lines = 1;
    Qt::InputMethodHints inputHints = Qt::ImhNone;
    TextAccess field = {}; // when set, it gives the text and replaces store
};
OutlinedTextField* makeTextInput(AppState& state, const TextInputOptions& input, QWidget* parent);

// A date of the form: "None" while empty, otherwise the "Mar 07, 2025" form ("-" for a text that is not
// a date). A picked date is stored as YYYY-MM-DD; clearing stores an empty text. Both schedule a save.
struct DateInputOptions {
    QString identity = {};
    QString label = {};        // already looked up
    QString englishLabel = {}; // names the clear button: "Clear End date (optional)"
    QString value = {};
    TextStore store = {};
    bool clearable = false;
    TextAccess field = {}; // when set, it gives the value and replaces store
};
DateField* makeDateInput(AppState& state, const DateInputOptions& input, QWidget* parent);

// A drop-down of the form; the user's choice is stored by index and schedules a save.
struct DropDownOptions {
    QString identity = {};
    QString label = {}; // already looked up
    QStringList choices = {};
    int current = 0;
    std::function<void(ContractRecord& record, int index)> store = {};
    // The row to show for the record; with it the drop-down can be reloaded.
    std::function<int(const ContractRecord& record)> load = {};
};
OutlinedDropDown* makeDropDown(AppState& state, const DropDownOptions& input, QWidget* parent);

// A store for one plain field of the record.
TextStore storeField(QString ContractRecord::*field);
// The access to one plain field of the record.
TextAccess recordField(QString ContractRecord::*field);

// Makes an input built by hand reloadable like the ones above.
void setInputReload(QWidget* input, std::function<void(ContractRecord& record)> reload);

// Reloads every input made by the functions above below `root` from the record. Returns false, and
// changes nothing, when one of them cannot be reloaded (it was given no field or load).
bool reloadInputs(QWidget* root, const ContractRecord& shown);

} // namespace covenly
