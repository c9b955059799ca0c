#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QPushButton;
class QUrl;

namespace covenly {

// The header's update button. It asks the once-per-run update check for its product and stays hidden,
// taking no space, until that check names a newer version; then it shows an "Update" button in the theme's
// orange that opens the update dialog. Built anew with the header, it reads the cached check again, so a
// rebuild (after a language change, say) never sends a second request and shows its texts in the new
// language.
class UpdateBadge : public QWidget {
    Q_OBJECT

public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit UpdateBadge(QString slug, QWidget* parent = nullptr);
    ~UpdateBadge() override;

    // The newer version the check found, or none while it is pending or found nothing.
    const std::optional<QString>& publishedVersion() const { return published_; }

    QPushButton* button() const { return button_; }

    // Opens the update dialog (modal to the window, without a nested event loop) and returns it; it is
    // deleted when closed. What pressing the button does.
    QDialog* openDialog();

    // Replaces the routine that opens the installer address in the browser; an empty one restores the
    // system's (QDesktopServices::openUrl). For tests, which must not start a browser.
    static void setUrlOpenerForTesting(UrlOpener opener);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showResult(const std::optional<QString>& published);
    void retranslate();
    void applyColour();

    QString slug_;
    std::optional<QString> published_;
    QPushButton* button_ = nullptr;
};

} // namespace covenly
