// How long a restructure of a full contract (40 sections, 60 feedback items) takes on screen, from the
// operation to the laid-out column with the replaced inputs gone.

#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "model/Limits.h"
#include "shell/Application.h"
#include "state/AppState.h"
#include "state/SectionOperations.h"
#include "state/StateAccess.h"
#include "support/ManualClock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLayout>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace covenly;
using namespace Qt::StringLiterals;

namespace {

ContractRecord fullContract() {
    ContractRecord record;
    record.agreementType = u"Service Agreement"_s;
    record.contractNumber = u"CTR-0040"_s;
    record.agreementTitle = u"Website redesign"_s;
    record.effectiveDate = u"2026-03-05"_s;
    for (int i = 0; i < kMaxSections; ++i) {
        record.clauses.append(
            {u"Section heading %1"_s.arg(i + 1),
             u"The provider delivers the work described here, on the dates agreed in writing, "
             u"and the client reviews each delivery within five working days."_s});
    }
    for (int i = 0; i < kMaxFeedback; ++i) {
        FeedbackItem item;
        item.date = u"2026-03-%1"_s.arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        item.area = u"Section %1"_s.arg(1 + i % kMaxSections);
        item.text = u"Please make the payment terms clearer for the second milestone."_s;
        item.resolution = i % 2 ? u"Reworded."_s : QString();
        record.feedback.append(item);
    }
    return record;
}

// Runs what the event loop does after a restructure: the posted events of the new inputs (showing,
// polishing, layout), the deferred deletion of the replaced ones, and the column's layout.
void settleForm(EditorForm& form) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    form.widget()->layout()->activate();
    QCoreApplication::processEvents();
}

// Moving a section gives every input a new identity; the rows keep their widgets and show the new order.
void BM_MoveSectionRebuildsForm(benchmark::State& run) {
    // No autosave or preview build runs between the measured edits: the clock stands still.
    covenly::testing::ManualClock clock;
    AppState state;
    StateAccess::contract(state) = fullContract();
    EditorForm form(state, true);
    form.resize(520, 720);
    form.show();
    QCoreApplication::processEvents();
    settleForm(form);

    int index = 0;
    for (auto _ : run) {
        QElapsedTimer timer;
        timer.start();
        moveSection(state, index, +1);
        settleForm(form);
        run.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        index = (index + 1) % (kMaxSections - 1);
    }
}
BENCHMARK(BM_MoveSectionRebuildsForm)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Adding or removing a row changes the sections card's shape, so its rows are built anew; the other
// cards keep theirs.
void BM_AddOrRemoveSectionRebuildsForm(benchmark::State& run) {
    // No autosave or preview build runs between the measured edits: the clock stands still.
    covenly::testing::ManualClock clock;
    AppState state;
    StateAccess::contract(state) = fullContract();
    StateAccess::contract(state).clauses.removeLast();
    EditorForm form(state, true);
    form.resize(520, 720);
    form.show();
    QCoreApplication::processEvents();
    settleForm(form);

    bool add = true;
    for (auto _ : run) {
        QElapsedTimer timer;
        timer.start();
        if (add) {
            addSection(state, u"Governing Law"_s);
        } else {
            removeSection(state, int(state.contract().clauses.size()) - 1);
        }
        settleForm(form);
        run.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        add = !add;
    }
}
BENCHMARK(BM_AddOrRemoveSectionRebuildsForm)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The same move on the whole screen in its narrow layout (no preview pane, whose page renders are
// measured on their own): the form's rebuild plus the keyboard order of every control of the screen.
void BM_MoveSectionOnScreen(benchmark::State& run) {
    // No autosave or preview build runs between the measured edits: the clock stands still.
    covenly::testing::ManualClock clock;
    AppState state;
    StateAccess::contract(state) = fullContract();
    EditorScreen screen(state);
    screen.resize(979, 720);
    screen.show();
    QCoreApplication::processEvents();
    settleForm(*screen.form());

    int index = 0;
    for (auto _ : run) {
        QElapsedTimer timer;
        timer.start();
        moveSection(state, index, +1);
        settleForm(*screen.form());
        run.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        index = (index + 1) % (kMaxSections - 1);
    }
}
BENCHMARK(BM_MoveSectionOnScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The store writes into a scratch folder, never into the user's data.
    QTemporaryDir scratch;
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"Brindle"_s);
    QCoreApplication::setApplicationName(u"Mailsift"_s);
    prepareToolkit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
