#pragma once

#include <QComboBox>

namespace covenly {

// A drop-down list in the text field's outline, with its label floating in the outline. The choices are
// shown as given. activated(int) (from QComboBox) reports the user's choices only.
class OutlinedDropDown : public QComboBox {
    Q_OBJECT

public:
    OutlinedDropDown(const QString& label, const QStringList& choices, int current = 0,
                     QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;
    void hidePopup() override;
    bool isPopupOpen() const { return m_popupOpen; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString m_label;
    bool m_popupOpen = false;
};

} // namespace covenly
