#pragma once

#include "state/AppState.h"

#include <QWidget>

#include <optional>

class QLabel;
class QMimeData;
class QPushButton;

namespace covenly {

class FileDialogs;

// The logo of the user's business, at the end of the Party A card: "Add logo" / "Replace logo", "Remove
// logo" while a logo is set, and the caption naming the accepted files. A picked or dropped file goes to
// AppState::setLogoFromFile; a refused file is explained by a transient message at the bottom of the
// window. The control follows the state by itself.
class LogoControl : public QWidget {
    Q_OBJECT

public:
    // The extensions the open dialog offers, in this order.
    static QStringList pickerExtensions();
    // The one local file a drag carries, if it carries exactly one: a logo dropped on the card.
    static std::optional<QString> droppedFile(const QMimeData* mime);

    // dialogs: where the user picks the file (not owned; it must outlive the control).
    LogoControl(AppState& state, FileDialogs& dialogs, QWidget* parent = nullptr);
    ~LogoControl() override;

    QPushButton* pickButton() const { return pick_; }
    QPushButton* removeButton() const { return remove_; }
    QLabel* caption() const { return caption_; }

public Q_SLOTS:
    // The picking flow of "Add logo" / "Replace logo"; it returns at once.
    void pickLogo();
    // "Remove logo".
    void removeLogo();
    // A file dropped on the card: the same checks and messages as a picked one; it returns at once.
    void takeFile(const QString& path);

Q_SIGNALS:
    // A picking flow ended, whatever its outcome (stored, refused, cancelled or failed).
    void pickingFinished();

private:
    void refresh();
    void showMessage(const QString& text);

    AppState& state_;
    FileDialogs& dialogs_;
    QPushButton* pick_;
    QPushButton* remove_;
    QLabel* caption_;
    AppStateListener listener_;
};

} // namespace covenly
