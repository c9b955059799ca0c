#pragma once

#include "platform/FileDialogs.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QMetaType>

#include <chrono>
#include <memory>

class QWindow;

namespace covenly {

// One pattern of the desktop portal's filter list: kind 0 is a glob pattern, 1 a MIME type.
struct PortalFilterRule {
    uint kind = 0;
    QString pattern;

    friend bool operator==(const PortalFilterRule&, const PortalFilterRule&) = default;
};

// One entry of the portal's filter list: the name shown and the patterns it lists.
struct PortalFilter {
    QString name;
    QList<PortalFilterRule> rules;

    friend bool operator==(const PortalFilter&, const PortalFilter&) = default;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilterRule& rule);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilterRule& rule);
QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter);

// The dialogs' filter list as the portal takes it (a(sa(us))), "*.*" meaning every file.
QList<PortalFilter> portalFilters(const QList<FileFilter>& filters);

// How the portal names a window to place its dialog over: "x11:" and the window's id in hexadecimal under
// X11; empty elsewhere (a Wayland surface would first have to be exported) and without a window.
QString portalParentWindow(const QWindow* window);

// The desktop's own file dialogs, asked for through its portal (org.freedesktop.portal.FileChooser on the
// session bus) and placed over the window that is active when asked. The portal answers asynchronously:
// the request's Response signal gives the chosen file, or says the user cancelled. Where no portal
// serves the request, the fallback dialogs show instead: when no portal is on the bus or none can be
// started, when it answers the call with an error, when it does not answer within kReplyDeadline on the
// program's clock (a late request is closed again, so that only one dialog shows), and when it ends the
// request without the user's choice. A cancel in the portal's dialog is a cancel.
class PortalFileDialogs final : public FileDialogs {
public:
    static constexpr std::chrono::milliseconds kReplyDeadline{3000};

    // Asks the portal on `bus`; `fallback` must outlive this object.
    PortalFileDialogs(QDBusConnection bus, FileDialogs& fallback);
    ~PortalFileDialogs() override;

    QFuture<std::optional<QString>> choosePathToOpen(const QString& title, const QList<FileFilter>& filters,
                                                     const DialogOptions& options) override;
    QFuture<std::optional<QString>> choosePathToSave(const QString& title, const QList<FileFilter>& filters,
                                                     const DialogOptions& options,
                                                     const std::optional<QString>& defaultExtension) override;

private:
    QDBusConnection bus_;
    FileDialogs& fallback_;
    // Null once this object is gone, for an answer that comes after.
    std::shared_ptr<PortalFileDialogs*> self_;
};

} // namespace covenly

Q_DECLARE_METATYPE(covenly::PortalFilterRule)
Q_DECLARE_METATYPE(covenly::PortalFilter)
