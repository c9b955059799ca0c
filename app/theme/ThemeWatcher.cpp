#include "theme/ThemeWatcher.h"

#include "theme/Theme.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>
#include <QPalette>
#include <QTimer>

#ifdef Q_OS_WIN
#include <QSettings>
#include <qt_windows.h>
#else
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

using namespace Qt::StringLiterals;

namespace covenly {

Q_LOGGING_CATEGORY(lcThemeWatcher, "covenly.theme", QtWarningMsg)

namespace {

bool forcedTheme(bool* dark) {
    const QByteArray forced = qgetenv("COVENLY_THEME").trimmed().toLower();
    if (forced != "dark" && forced != "light")
        return false;
    *dark = forced == "dark";
    return true;
}

#ifdef Q_OS_WIN
bool windowsAppsUseDark() {
    QSettings personalize(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
        QSettings::NativeFormat);
    // A missing value means the light default.
    return personalize.value(u"AppsUseLightTheme"_s, 1).toInt() == 0;
}
#else
const QString kPortalService = u"org.freedesktop.portal.Desktop"_s;
const QString kPortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString kSettingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString kAppearance = u"org.freedesktop.appearance"_s;
const QString kColorScheme = u"color-scheme"_s;

// Read() answers with a variant inside a variant; SettingChanged with a single one. Unwrap all levels.
QVariant unwrap(QVariant value) {
    for (int depth = 0; depth < 4; ++depth) {
        if (value.metaType() == QMetaType::fromType<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        else if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
            QDBusVariant inner;
            value.value<QDBusArgument>() >> inner;
            value = inner.variant();
        } else
            break;
    }
    return value;
}
#endif

} // namespace

// On Windows the theme follows WM_SETTINGCHANGE with "ImmersiveColorSet", which Windows sends to every
// top-level window when the app mode changes.
struct ThemeWatcher::NativeFilter : QAbstractNativeEventFilter {
    explicit NativeFilter(ThemeWatcher* watcher)
        : owner(watcher) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        Q_UNUSED(result)
#ifdef Q_OS_WIN
        if (type == "windows_generic_MSG") {
            const MSG* msg = static_cast<const MSG*>(message);
            if (msg->message == WM_SETTINGCHANGE && msg->lParam &&
                QString::fromWCharArray(reinterpret_cast<const wchar_t*>(msg->lParam)) ==
                    u"ImmersiveColorSet"_s) {
                const bool dark = windowsAppsUseDark();
                QMetaObject::invokeMethod(
                    owner, [o = owner, dark] { o->setDark(dark); }, Qt::QueuedConnection);
            }
        }
#else
        Q_UNUSED(type)
        Q_UNUSED(message)
#endif
        return false;
    }
    ThemeWatcher* owner;
};

ThemeWatcher::ThemeWatcher(QObject* parent)
    : QObject(parent)
#ifndef Q_OS_WIN
    , m_bus(QDBusConnection::sessionBus())
#endif
{
    init();
}

#ifndef Q_OS_WIN
ThemeWatcher::ThemeWatcher(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus) {
    init();
}
#endif

ThemeWatcher::~ThemeWatcher() {
    if (m_native && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(m_native.get());
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void ThemeWatcher::init() {
    bool forced = false;
    if (forcedTheme(&forced)) {
        m_source = Source::Forced;
        m_dark = forced;
        setSystemPrefersDark(forced);
        return;
    }
    m_dark = systemPrefersDark();
#ifdef Q_OS_WIN
    m_source = Source::Windows;
    m_dark = windowsAppsUseDark();
    setSystemPrefersDark(m_dark);
    m_native = std::make_unique<NativeFilter>(this);
    QCoreApplication::instance()->installNativeEventFilter(m_native.get());
#else
    // The palette covers the time until the portal answers, and the desktops that run none.
    m_source = Source::PlatformPalette;
    QCoreApplication::instance()->installEventFilter(this);
    startPortal();
#endif
}

void ThemeWatcher::setDark(bool dark) {
    setSystemPrefersDark(dark);
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged(dark);
}

bool ThemeWatcher::eventFilter(QObject* watched, QEvent* event) {
    // The platform sends ThemeChange to every window at once; one look at the palette is enough.
    if (event->type() == QEvent::ThemeChange && m_source == Source::PlatformPalette &&
        !m_paletteCheckQueued) {
        m_paletteCheckQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_paletteCheckQueued = false;
            readPlatformPalette();
        });
    }
    return QObject::eventFilter(watched, event);
}

void ThemeWatcher::readPlatformPalette() {
    if (m_source != Source::PlatformPalette)
        return;
    // The application palette is ours; a palette without resolved roles resolves entirely against the
    // platform's, which is what the desktop asks for. The theme's own palette goes straight back.
    const QPalette ours = QGuiApplication::palette();
    QApplication::setPalette(QPalette());
    const bool dark = platformPaletteIsDark(QGuiApplication::palette());
    QApplication::setPalette(ours);
    setDark(dark);
}

#ifndef Q_OS_WIN
void ThemeWatcher::startPortal() {
    if (!m_bus.isConnected())
        return;
    if (!m_bus.connect(kPortalService, kPortalPath, kSettingsInterface, u"SettingChanged"_s, this,
                       SLOT(onPortalSettingChanged(QDBusMessage))))
        qCWarning(lcThemeWatcher) << "cannot follow the desktop portal's settings:"
                                  << m_bus.lastError().message();
    QDBusMessage read =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, u"Read"_s);
    read << kAppearance << kColorScheme;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            // No portal, or one without the appearance settings: the palette stays in charge.
            qCDebug(lcThemeWatcher) << "no colour scheme from the desktop portal:" << reply.error().message();
            return;
        }
        usePortalValue(reply.argumentAt<0>().variant());
    });
}

void ThemeWatcher::onPortalSettingChanged(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    if (args.size() >= 3 && args.at(0).toString() == kAppearance && args.at(1).toString() == kColorScheme)
        usePortalValue(args.at(2));
}

void ThemeWatcher::usePortalValue(const QVariant& value) {
    bool ok = false;
    const uint scheme = unwrap(value).toUInt(&ok);
    if (!ok)
        return;
    m_source = Source::Portal;
    // 0 no preference, 1 prefer dark, 2 prefer light; no preference is the light default.
    setDark(scheme == 1);
}
#endif

} // namespace covenly
