#pragma once

#include <QDBusConnection>
#include <QString>

namespace covenly {

// Hands a file the program wrote to the desktop: to the program the user opens such files with, or to
// the file manager, showing it in its folder. Both return at once; what the desktop does then is its own.
class Desktop {
public:
    virtual ~Desktop() = default;

    virtual void openFile(const QString& path) = 0;
    virtual void showInFolder(const QString& path) = 0;

    // The instance every caller uses: the session's desktop unless another was installed.
    static Desktop& instance();
    // Installs the instance (not owned); nullptr restores the session's desktop.
    static void setInstance(Desktop* desktop);
};

// The session's desktop: the file opened through its URL handlers, and shown by the file manager that
// answers on the bus (org.freedesktop.FileManager1), which selects it in its folder. Where no file
// manager answers, the folder itself is opened.
class SessionDesktop final : public Desktop {
public:
    explicit SessionDesktop(QDBusConnection bus = QDBusConnection::sessionBus());

    void openFile(const QString& path) override;
    void showInFolder(const QString& path) override;

private:
    QDBusConnection bus_;
};

} // namespace covenly
