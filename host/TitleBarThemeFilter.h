#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QWidget>

namespace covenly {

// Keeps the title bar of one window in step with the user's light or dark setting: Windows announces a
// change of the colour setting to every top-level window.
class TitleBarThemeFilter final : public QAbstractNativeEventFilter {
public:
    explicit TitleBarThemeFilter(QWidget& window)
        : window_(window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
};

} // namespace covenly
#endif
