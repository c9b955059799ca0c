#include "ProcessTestHooks.h"

#include "MainWindow.h"

#include "shell/AppRoot.h"
#include "state/AppState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcTestHooks, "covenly.host.test", QtInfoMsg)

namespace covenly {
namespace {

constexpr const char* kCloseAfterVariable = "COVENLY_CLOSE_AFTER_MS";
constexpr const char* kTypeTextVariable = "COVENLY_TYPE_TEXT";
constexpr const char* kPressShortcutVariable = "COVENLY_PRESS_SHORTCUT";
constexpr const char* kTypeIntervalVariable = "COVENLY_TYPE_INTERVAL_MS";

// A whole number of milliseconds from the environment, when it holds one.
std::optional<int> millisecondsFrom(const char* variable) {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue(variable, &ok);
    return ok && ms >= 0 ? std::optional<int>(ms) : std::nullopt;
}

std::optional<int> closeAfterMs() {
    return millisecondsFrom(kCloseAfterVariable);
}

// The first text field in the window's focus order that takes typing.
QLineEdit* firstTextField(QWidget& window) {
    // The focus chain is a ring: coming back to the window means every widget was looked at.
    for (QWidget* widget = window.nextInFocusChain(); widget != nullptr && widget != &window;
         widget = widget->nextInFocusChain()) {
        auto* field = qobject_cast<QLineEdit*>(widget);
        if (field != nullptr && field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
            return field;
        }
    }
    return nullptr;
}

// Qt's key codes for these characters equal their uppercase code: 'a' becomes 'A', 0x41, which is
// Qt::Key_A. For other characters only the event's text says what was typed.
int keyFor(QChar character) {
    const QChar upper = character.toUpper();
    if ((upper >= u'A' && upper <= u'Z') || (upper >= u'0' && upper <= u'9') || upper == u' ') {
        return upper.unicode();
    }
    return Qt::Key_unknown;
}

void sendKey(QLineEdit& field, QChar character) {
    QKeyEvent press(QEvent::KeyPress, keyFor(character), Qt::NoModifier, QString(character));
    QApplication::sendEvent(&field, &press);
    QKeyEvent release(QEvent::KeyRelease, keyFor(character), Qt::NoModifier, QString(character));
    QApplication::sendEvent(&field, &release);
}

// Types `text` into the window's first text field, all at once or, with `intervalMs`, one key per
// interval from the event loop, as a steady typist would; then runs `then`.
void typeInto(QWidget& window, const QString& text, std::optional<int> intervalMs,
              const std::function<void()>& then) {
    QLineEdit* field = firstTextField(window);
    if (field == nullptr) {
        qCWarning(lcTestHooks) << "no text field to type into";
        then();
        return;
    }
    field->setFocus(Qt::OtherFocusReason);
    if (!intervalMs) {
        for (QChar character : text) {
            sendKey(*field, character);
        }
        qCInfo(lcTestHooks) << "typed";
        then();
        return;
    }
    auto* pacer = new QTimer(field);
    pacer->setTimerType(Qt::PreciseTimer);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(pacer, &QTimer::timeout, field, [field, pacer, sent, text, then] {
        sendKey(*field, text.at(*sent));
        ++*sent;
        qCInfo(lcTestHooks).noquote() << QStringLiteral("key %1 of %2 sent").arg(*sent).arg(text.size());
        if (*sent == text.size()) {
            pacer->stop();
            pacer->deleteLater();
            qCInfo(lcTestHooks) << "typed";
            then();
        }
    });
    pacer->start(*intervalMs);
}

void closeLater(QWidget& widget, int ms) {
    // The widget is the timer's context: if it is destroyed first, the close is dropped.
    QTimer::singleShot(ms, &widget, &QWidget::close);
}

// Activates the window's shortcut for `keys`, as the shortcut map does when they are pressed.
void pressShortcut(QWidget& window, const QKeySequence& keys) {
    const QList<QShortcut*> shortcuts = window.findChildren<QShortcut*>();
    for (QShortcut* shortcut : shortcuts) {
        if (shortcut->isEnabled() && shortcut->keys().contains(keys)) {
            qCInfo(lcTestHooks) << "pressing" << keys.toString();
            Q_EMIT shortcut->activated();
            return;
        }
    }
    qCWarning(lcTestHooks) << "no shortcut for" << keys.toString();
}

// After the typing, or at once: the shortcut when one is asked for, the close otherwise.
void finishLater(QWidget& window, std::optional<int> closeAfter, const QKeySequence& shortcut) {
    if (!shortcut.isEmpty()) {
        QTimer::singleShot(0, &window, [&window, shortcut] { pressShortcut(window, shortcut); });
    } else if (closeAfter) {
        closeLater(window, *closeAfter);
    }
}

} // namespace

void armWindowTestHooks(MainWindow& window) {
    const std::optional<int> closeAfter = closeAfterMs();
    const QString text = qEnvironmentVariable(kTypeTextVariable);
    const QKeySequence shortcut(qEnvironmentVariable(kPressShortcutVariable), QKeySequence::PortableText);
    auto* root = qobject_cast<AppRoot*>(window.root());
    if (text.isEmpty() || root == nullptr) {
        finishLater(window, closeAfter, shortcut);
        return;
    }
    // The load's notification is the first to raise the revision; typing earlier would be replaced by
    // the stored draft. The window usually gets the root with the stored work already in it.
    AppState& state = root->state();
    QPointer<MainWindow> target(&window);
    const std::optional<int> interval = millisecondsFrom(kTypeIntervalVariable);
    const auto typeSoon = [target, text, interval, closeAfter, shortcut] {
        QTimer::singleShot(0, target, [target, text, interval, closeAfter, shortcut] {
            typeInto(*target, text, interval, [target, closeAfter, shortcut] {
                if (target) {
                    finishLater(*target, closeAfter, shortcut);
                }
            });
        });
    };
    if (state.revision() != 0) {
        typeSoon();
        return;
    }
    auto listener = std::make_shared<int>(0);
    *listener = state.addListener([&state, listener, typeSoon] {
        if (state.revision() == 0) {
            return;
        }
        state.removeListener(*listener);
        typeSoon();
    });
}

// Called before the box's exec, whose own event loop then fires the timer.
void armMessageBoxTestHook(QWidget& box) {
    if (const std::optional<int> closeAfter = closeAfterMs()) {
        closeLater(box, *closeAfter);
    }
}

} // namespace covenly
