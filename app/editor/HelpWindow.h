#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace covenly {

// The small help window that F1 and the header's help button open: the keyboard shortcuts, then what the
// program is (version, licence), where its data folder is, with a button that opens it in the file
// manager, and the licences of the bundled font and icons.
class HelpWindow : public QDialog {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);

    QLabel* versionLabel() const { return version_; }
    QLabel* dataFolderLabel() const { return dataFolder_; }
    QPushButton* openDataFolderButton() const { return openFolder_; }
    QPlainTextEdit* licenceTexts() const { return licences_; }

private:
    // The window's parts below the shortcuts, each under its heading, added to column in content.
    void addAbout(QVBoxLayout* column, QWidget* content);
    void addDataFolder(QVBoxLayout* column, QWidget* content);
    void addLicences(QVBoxLayout* column, QWidget* content);
    QHBoxLayout* closeRow();

    QLabel* version_;
    QLabel* dataFolder_;
    QPushButton* openFolder_;
    QPlainTextEdit* licences_;
};

} // namespace covenly
