#include "platform/FileChooserPortal.h"

#include "base/Clock.h"
#include "base/Futures.h"
#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QPromise>
#include <QUrl>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

const QString kService = u"org.freedesktop.portal.Desktop"_s;
const QString kObjectPath = u"/org/freedesktop/portal/desktop"_s;
const QString kInterface = u"org.freedesktop.portal.FileChooser"_s;
const QString kRequestInterface = u"org.freedesktop.portal.Request"_s;

// What came of asking the portal: answered (a path, or none for a cancel), or not served at all.
struct PortalAnswer {
    bool served = false;
    std::optional<QString> path;
};

void registerPortalTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterRule>();
        qDBusRegisterMetaType<QList<PortalFilterRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    Q_UNUSED(registered)
}

// The path the portal gives a request of ours with this token: known before the call, so the answer is
// listened for before it can come.
QString requestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService().mid(1); // ":1.42" → "1_42"
    sender.replace(u'.', u'_');
    return u"/org/freedesktop/portal/desktop/request/"_s + sender + u"/"_s + token;
}

// One request to the portal, from the call to its Response; it deletes itself once it is over.
class PortalRequest : public QObject {
    Q_OBJECT

public:
    static QFuture<PortalAnswer> start(QDBusConnection bus, const QString& method, const QString& title,
                                       QVariantMap options) {
        auto* request = new PortalRequest(std::move(bus));
        QFuture<PortalAnswer> answer = request->promise_.future();
        request->ask(method, title, std::move(options));
        return answer;
    }

private Q_SLOTS:
    void response(uint code, const QVariantMap& results) {
        if (answered_) {
            return;
        }
        switch (code) {
        case 0: {
            const QStringList uris = results.value(u"uris"_s).toStringList();
            if (uris.isEmpty()) {
                answer({true, std::nullopt});
                return;
            }
            const QUrl chosen(uris.first());
            if (!chosen.isLocalFile()) {
                fail(FileDialogError(u"The place chosen is not a file on this computer: "_s + uris.first()));
                return;
            }
            answer({true, chosen.toLocalFile()});
            return;
        }
        default:
            // 1 is a cancel; 2, "ended otherwise", is also what the desktop's dialog answers when the
            // user closes it with Escape or its window's close button. Either way the user has seen a
            // dialog and chosen nothing: a second dialog would ask again what they just declined.
            if (code != 1) {
                qCInfo(lcDesktop) << "the desktop's file dialog ended the request with" << code;
            }
            answer({true, std::nullopt});
            return;
        }
    }

private:
    explicit PortalRequest(QDBusConnection bus)
        : bus_(std::move(bus))
        , deadline_([this] {
            qCWarning(lcDesktop) << "the desktop's file dialog did not answer in time";
            answer({false, std::nullopt});
        }) {
        promise_.start();
    }

    void ask(const QString& method, const QString& title, QVariantMap options) {
        if (!bus_.isConnected()) {
            answer({false, std::nullopt});
            deleteLater();
            return;
        }
        static quint64 requests = 0;
        const QString token = u"covenly"_s + QString::number(++requests);
        options.insert(u"handle_token"_s, token);
        listen(requestPath(bus_, token));
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kInterface, method);
        call << portalParentWindow(QGuiApplication::focusWindow()) << title << options;
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
            watcher->deleteLater();
            replied(*watcher);
        });
        deadline_.start(PortalFileDialogs::kReplyDeadline);
    }

    void replied(const QDBusPendingReply<QDBusObjectPath>& reply) {
        deadline_.stop();
        replied_ = true;
        if (reply.isError()) {
            qCInfo(lcDesktop) << "no desktop file dialog:" << reply.error().message();
            answer({false, std::nullopt});
            return;
        }
        const QString handle = reply.value().path();
        if (answered_) {
            // Given up on already, and another dialog is showing: this one is not wanted any more.
            bus_.asyncCall(QDBusMessage::createMethodCall(kService, handle, kRequestInterface, u"Close"_s));
            deleteLater();
            return;
        }
        if (handle != listened_) {
            // A portal that names its requests in a way of its own.
            bus_.disconnect(QString(), listened_, kRequestInterface, u"Response"_s, this,
                            SLOT(response(uint, QVariantMap)));
            listen(handle);
        }
    }

    void listen(const QString& path) {
        listened_ = path;
        bus_.connect(QString(), path, kRequestInterface, u"Response"_s, this,
                     SLOT(response(uint, QVariantMap)));
    }

    void answer(const PortalAnswer& answer) {
        if (answered_) {
            return;
        }
        answered_ = true;
        promise_.addResult(answer);
        promise_.finish();
        // An unanswered call is still waited for, to close what it opens.
        if (replied_) {
            deleteLater();
        }
    }

    void fail(const FileDialogError& error) {
        answered_ = true;
        promise_.setException(error);
        promise_.finish();
        deleteLater();
    }

    QDBusConnection bus_;
    QPromise<PortalAnswer> promise_;
    ClockTimer deadline_;
    QString listened_;
    bool replied_ = false;
    bool answered_ = false;
};

QVariantMap commonOptions(const QList<FileFilter>& filters) {
    return {
        // The window stays usable while the dialog is open, as with the toolkit's own dialogs.
        {u"modal"_s, false},
        {u"filters"_s, QVariant::fromValue(portalFilters(filters))},
        // A file path, as bytes ending in NUL.
        {u"current_folder"_s, QFile::encodeName(dialogStartFolder()) + '\0'},
    };
}

// The portal's answer, or the fallback's dialog where it did not serve the request. The chosen folder is
// where the next dialog starts. An answer for dialogs that are gone by then is a cancel.
template <typename Fallback>
QFuture<std::optional<QString>>
answerOrFallback(QFuture<PortalAnswer> asked, std::weak_ptr<PortalFileDialogs*> dialogs, Fallback fallback) {
    return asked
        .then([dialogs, fallback](const PortalAnswer& answer) {
            const std::shared_ptr<PortalFileDialogs*> alive = dialogs.lock();
            if (!alive || !*alive) {
                return readyFuture(std::optional<QString>());
            }
            if (!answer.served) {
                return fallback(**alive);
            }
            if (answer.path) {
                rememberChosenPath(*answer.path);
            }
            return readyFuture(answer.path);
        })
        .unwrap();
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilterRule& rule) {
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilterRule& rule) {
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter) {
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter) {
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

QList<PortalFilter> portalFilters(const QList<FileFilter>& filters) {
    QList<PortalFilter> result;
    for (const FileFilter& filter : filters) {
        PortalFilter entry{filter.displayName, {}};
        for (const QString& pattern : filter.pattern.split(u';', Qt::SkipEmptyParts)) {
            entry.rules.append({0, pattern == u"*.*"_s ? u"*"_s : pattern});
        }
        result.append(entry);
    }
    return result;
}

QString portalParentWindow(const QWindow* window) {
    if (!window || QGuiApplication::platformName() != u"xcb"_s) {
        return {};
    }
    return u"x11:"_s + QString::number(window->winId(), 16);
}

PortalFileDialogs::PortalFileDialogs(QDBusConnection bus, FileDialogs& fallback)
    : bus_(std::move(bus))
    , fallback_(fallback)
    , self_(std::make_shared<PortalFileDialogs*>(this)) {
    registerPortalTypes();
}

PortalFileDialogs::~PortalFileDialogs() {
    *self_ = nullptr;
}

QFuture<std::optional<QString>> PortalFileDialogs::choosePathToOpen(const QString& title,
                                                                    const QList<FileFilter>& filters,
                                                                    const DialogOptions& options) {
    QVariantMap request = commonOptions(filters);
    request.insert(u"multiple"_s, false);
    return answerOrFallback(PortalRequest::start(bus_, u"OpenFile"_s, title, request), self_,
                            [=](PortalFileDialogs& dialogs) {
                                return dialogs.fallback_.choosePathToOpen(title, filters, options);
                            });
}

QFuture<std::optional<QString>>
PortalFileDialogs::choosePathToSave(const QString& title, const QList<FileFilter>& filters,
                                    const DialogOptions& options,
                                    const std::optional<QString>& defaultExtension) {
    // The portal's dialog always asks before replacing a file, and takes the name as the user typed it.
    QVariantMap request = commonOptions(filters);
    if (options.fileName) {
        request.insert(u"current_name"_s, *options.fileName);
    }
    return answerOrFallback(
        PortalRequest::start(bus_, u"SaveFile"_s, title, request), self_, [=](PortalFileDialogs& dialogs) {
            return dialogs.fallback_.choosePathToSave(title, filters, options, defaultExtension);
        });
}

} // namespace covenly

#include "FileChooserPortal.moc"
