#pragma once

#include <QObject>

#include <memory>

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace covenly {

// Follows the operating system's light or dark setting while the program runs and reports each change,
// so the application root can apply the other theme at once.
//
// Sources, best first: on Windows the "AppsUseLightTheme" value, read again on every settings-change
// message; elsewhere the desktop portal's org.freedesktop.appearance color-scheme, read at start and
// followed through its SettingChanged signal; where no portal answers, the platform palette, read again
// whenever the platform reports a theme change. COVENLY_THEME=light|dark fixes the answer.
class ThemeWatcher : public QObject {
    Q_OBJECT

public:
    enum class Source { Forced, Windows, Portal, PlatformPalette };
    Q_ENUM(Source)

    explicit ThemeWatcher(QObject* parent = nullptr);
#ifndef Q_OS_WIN
    // Watches the portal on the given bus instead of the session bus.
    explicit ThemeWatcher(const QDBusConnection& bus, QObject* parent = nullptr);
#endif
    ~ThemeWatcher() override;

    bool isDark() const {
        return m_dark;
    }
    Source source() const {
        return m_source;
    }

Q_SIGNALS:
    // Emitted once per actual change of the setting.
    void darkChanged(bool dark);

#ifndef Q_OS_WIN
private Q_SLOTS:
    void onPortalSettingChanged(const QDBusMessage& message);
#endif

private:
    void init();
    void setDark(bool dark);
    void readPlatformPalette();
    bool eventFilter(QObject* watched, QEvent* event) override;
#ifndef Q_OS_WIN
    void startPortal();
    void usePortalValue(const QVariant& value);
    QDBusConnection m_bus;
#endif

    struct NativeFilter;
    std::unique_ptr<NativeFilter> m_native;
    bool m_dark = false;
    bool m_paletteCheckQueued = false;
    Source m_source = Source::PlatformPalette;
};

} // namespace covenly
