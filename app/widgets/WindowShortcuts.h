#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QShortcut;
class QWidget;

namespace covenly {

// The keyboard shortcuts of a window, bound on a host widget: they fire while the host is shown in the
// active window, whichever control of it has the focus. They win over the keys a focused text field
// would otherwise keep for itself (a line edit on X11 reads Ctrl+E as "end of line" and Ctrl+K as
// "delete to the end"); keys that are no shortcut of the window reach the field as before.
class WindowShortcuts : public QObject {
    Q_OBJECT

public:
    // The object is a child of `host`, and deletes its shortcuts with it.
    explicit WindowShortcuts(QWidget* host);
    ~WindowShortcuts() override;

    void add(const QKeySequence& keys, std::function<void()> run);
    // Binds every shortcut on `host` instead: a widget that stays shown whichever page of the window is
    // (the one holding the pages), where the first host hides behind a page pushed over it.
    void setHost(QWidget* host);
    QWidget* host() const { return host_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOwnKey(const QKeySequence& keys) const;

    QPointer<QWidget> host_;
    QList<QPointer<QShortcut>> shortcuts_;
};

} // namespace covenly
