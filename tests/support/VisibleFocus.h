#pragma once

#include <QApplication>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace covenly::testing {

// A widget as it draws itself now, children included, whether or not it is scrolled into view.
inline QImage drawnImage(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ between two pictures of the same widget; every pixel when the sizes differ.
inline int changedPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height();
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// Fewer changed pixels than this is no visible focus: a ring of 2 pixels around even a small control
// changes far more.
inline constexpr int kVisibleFocusPixels = 40;

// Goes round the Tab stops of the focused widget's window once from the next one, then round again,
// picturing each stop just before Tab reaches it and just after. The stops returned are those that looked
// the same with the focus as without, each as "objectName (class): changed pixels"; `stops` receives
// every stop in Tab order.
inline QStringList stopsWithoutVisibleFocus(QList<QWidget*>* stops = nullptr) {
    QList<QWidget*> order;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* first = QApplication::focusWidget();
    do {
        order << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != first && order.size() < 100);

    QStringList unseen;
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QWidget* next = order.at(i % order.size());
        const QImage before = drawnImage(next);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() != next) {
            unseen << QStringLiteral("the Tab order changed at %1").arg(next->objectName());
            break;
        }
        const int changed = changedPixels(before, drawnImage(next));
        if (changed < kVisibleFocusPixels)
            unseen << QStringLiteral("%1 (%2): %3")
                          .arg(next->objectName(), QString::fromLatin1(next->metaObject()->className()))
                          .arg(changed);
    }
    if (stops)
        *stops = order;
    return unseen;
}

} // namespace covenly::testing
