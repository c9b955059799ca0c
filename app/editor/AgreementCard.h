#pragma once

#include "editor/EditorFormCard.h"

#include <QStringList>

namespace covenly {

// The agreement types of the drop-down, in menu order; the last one stands for every other type.
const QStringList& agreementTypes();
// The drop-down's row for a stored type: its own row, or "Other Agreement" for any other text.
int agreementTypeIndex(const QString& storedType);

// "Agreement": type, title, number, the two dates and the jurisdiction.
class AgreementCard : public EditorFormCard {
    Q_OBJECT

public:
    explicit AgreementCard(AppState& state, QWidget* parent = nullptr);

protected:
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    // The inputs are always the same six.
    std::optional<QByteArray> structureKey() const override { return QByteArray(); }
};

} // namespace covenly
