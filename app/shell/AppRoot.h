#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace covenly {

class AppState;
class EditorScreen;

// The application root: owns the one AppState for the whole run and shows the home screen over it on
// the page background. Whenever the language changes it rebuilds everything above the state, so every
// text is looked up again; the state itself stays as it was.
class AppRoot : public QWidget {
    Q_OBJECT
    // The application's title. The window caption is the host's and stays as it is; the title is
    // kept here, and as the root's accessible name, for whoever presents the application by name.
    Q_PROPERTY(QString applicationTitle READ applicationTitle NOTIFY applicationTitleChanged)

public:
    explicit AppRoot(std::unique_ptr<AppState> state, QWidget* parent = nullptr);
    ~AppRoot() override;

    AppState& state() const { return *state_; }
    QString applicationTitle() const { return title_; }
    // The home screen currently shown; replaced by every rebuild.
    QWidget* home() const { return home_; }

Q_SIGNALS:
    void applicationTitleChanged(const QString& title);
    // After each rebuild, with the new home screen in place.
    void rebuilt();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    std::unique_ptr<AppState> state_;
    QPointer<QWidget> home_;
    QPointer<EditorScreen> editor_;
    QString title_;
};

} // namespace covenly
