#pragma once

#include "shell/Application.h"
#include "state/AppState.h"
#include "state/StateAccess.h"
#include "support/ManualClock.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace covenly::editortest {

// The names the host program sets: the store folder of the real AppState hangs below them, inside the
// scratch data folder of run-test.sh.
inline void prepare() {
    testing::useProductNames();
    prepareToolkit();
}

inline void clearStore() {
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
}

using testing::ManualClock;
using testing::settle;

// A widget of a type by its object name, among the visible ones (the replaced inputs linger, hidden,
// until their deferred deletion).
template <typename T> T* find(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>(name)) {
        if (w->isVisibleTo(root)) {
            return w;
        }
    }
    return nullptr;
}

inline QString ident(const QString& field, const AppState& state) {
    return field + QLatin1Char('-') + QString::number(state.revision());
}

inline QString rowIdent(const QString& prefix, const AppState& state, int row) {
    return prefix + QLatin1Char('-') + QString::number(state.revision()) + QLatin1Char('-') +
           QString::number(row);
}

} // namespace covenly::editortest
