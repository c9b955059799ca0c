#include "CliBatch.h"

#include "BatchCommits.h"
#include "BatchNames.h"
#include "BatchProgress.h"
#include "BatchStaging.h"
#include "CliDocument.h"
#include "CliFiles.h"
#include "StopSignals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

// Outputs are flushed to the device this many at a time: large enough that the flushes cost little beside
// the building, small enough that an interrupted batch has most of its finished files in place.
constexpr size_t kCommitGroup = 64;

// Every worker frees and takes again the same few megabytes for each document. Handing them back to the
// system each time makes the threads queue on the process's memory map and interrupts every core to drop
// the pages; a batch keeps them instead, as its threads will reuse them at once.
void keepFreedMemoryForReuse() {
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

int workerCount(int requested, size_t tasks) {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    const int wanted = requested > 0 ? requested : cores;
    return int(std::clamp<size_t>(size_t(wanted), 1, std::max<size_t>(tasks, 1)));
}

// Runs task(0) ... task(count - 1) on `workers` threads, each taking the next index when it is free. The
// threads live for the whole batch, so each fills its text shaping caches once.
void forEachInParallel(size_t count, int workers, const std::function<void(size_t)>& task) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            task(i);
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}

Document documentOf(const Invocation& inv) {
    return inv.command == Command::ReviewLog ? Document::ReviewLog : Document::Agreement;
}

// Reads and checks one input: the record, or why it gives no document. What the record leaves out of the
// input is added to `leftOut`.
std::variant<ContractRecord, Failure> acceptedContract(const Invocation& inv, const QString& input,
                                                       QStringList& leftOut) {
    std::variant<ContractRecord, Failure> read = readContract(input, &leftOut);
    if (const auto* record = std::get_if<ContractRecord>(&read))
        if (std::optional<Failure> refused = refusal(*record, documentOf(inv), inv.draft, input))
            return *refused;
    return read;
}

std::optional<Failure> prepareFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return Failure{CannotWrite, u"covenly: cannot write into "_s + folder + u": Not a directory"_s};
    if (!info.exists() && !QDir().mkpath(folder))
        return Failure{CannotWrite, u"covenly: cannot create the folder "_s + folder};
    return std::nullopt;
}

// The output folder, made when it is missing, and the batch's staging folder in it; or why there are none.
std::variant<BatchStaging, Failure> makeStaging(const QString& outputFolder) {
    if (std::optional<Failure> failure = prepareFolder(outputFolder))
        return *std::move(failure);
    std::variant<BatchStaging, QString> made = BatchStaging::create(outputFolder);
    if (const auto* reason = std::get_if<QString>(&made))
        return Failure{CannotWrite, u"covenly: cannot write into "_s + outputFolder + u": "_s + *reason};
    return std::get<BatchStaging>(std::move(made));
}

Failure cannotWrite(const QString& target, const QString& reason) {
    return Failure{CannotWrite, u"covenly: cannot write "_s + target + u": "_s + reason};
}

// What the batch knows of each input before it builds anything, by the input's place in the invocation.
struct BatchPlan {
    std::vector<std::optional<Failure>> early; // inputs refused before any building
    std::vector<QStringList> leftOut;          // what each input has beyond the record's limits
    std::vector<QString> targets;              // the output path claimed for each input not refused
};

// The names come first, in the order of the inputs, so a batch names its outputs the same way however
// its threads are scheduled.
BatchPlan planOutputs(const Invocation& inv, int workers) {
    const size_t count = size_t(inv.inputs.size());
    BatchPlan plan{std::vector<std::optional<Failure>>(count), std::vector<QStringList>(count),
                   std::vector<QString>(count)};
    std::vector<QString> wanted(count);
    if (inv.nameFromNumber) {
        forEachInParallel(count, workers, [&](size_t i) {
            std::variant<ContractRecord, Failure> accepted =
                acceptedContract(inv, inv.inputs[qsizetype(i)], plan.leftOut[i]);
            if (const auto* failure = std::get_if<Failure>(&accepted))
                plan.early[i] = *failure;
            else
                wanted[i] = suggestedFileName(std::get<ContractRecord>(accepted), documentOf(inv));
        });
    } else {
        for (size_t i = 0; i < count; ++i)
            wanted[i] = outputNameOfInput(inv.inputs[qsizetype(i)]);
    }
    BatchNames names(inv.outputFolder);
    for (size_t i = 0; i < count; ++i) {
        if (plan.early[i])
            continue;
        Result<QString> claimed = names.claim(wanted[i]);
        if (claimed)
            plan.targets[i] = claimed.value();
        else
            plan.early[i] = Failure{CannotWrite, u"covenly: cannot write "_s + claimed.error().message()};
    }
    return plan;
}

// Input i's PDF, written in the staging folder; or why there is none. The input is read again unless it
// was refused already, and what it has beyond the record's limits is reported on the way.
std::variant<StagedUserFile, Failure> stagedDocument(const Invocation& inv, size_t i, BatchPlan& plan,
                                                     const PdfFontSet& fonts, const QString& stagingFolder,
                                                     BatchProgress& progress) {
    const QString& input = inv.inputs[qsizetype(i)];
    if (!plan.early[i])
        plan.leftOut[i].clear(); // read again here
    std::variant<ContractRecord, Failure> accepted =
        plan.early[i] ? std::variant<ContractRecord, Failure>(*plan.early[i])
                      : acceptedContract(inv, input, plan.leftOut[i]);
    for (const QString& message : plan.leftOut[i])
        progress.report(message);
    if (auto* refused = std::get_if<Failure>(&accepted))
        return std::move(*refused);
    std::variant<QByteArray, Failure> pdf =
        buildDocument(std::get<ContractRecord>(accepted), documentOf(inv), fonts, input);
    if (auto* notBuilt = std::get_if<Failure>(&pdf))
        return std::move(*notBuilt);
    Result<StagedUserFile> staged = stageUserFile(plan.targets[i], std::get<QByteArray>(pdf), stagingFolder);
    if (!staged)
        return cannotWrite(plan.targets[i], staged.error().message());
    return std::move(staged).value();
}

// Raises the batch's exit code to `code`, from any thread.
void raiseWorst(std::atomic<int>& worst, int code) {
    int seen = worst.load();
    while (seen < code && !worst.compare_exchange_weak(seen, code)) {
    }
}

// Builds every planned output on `workers` threads, reporting each failure when it happens and each
// output once it is in place; returns the highest exit code met.
int buildAll(const Invocation& inv, BatchPlan& plan, const PdfFontSet& fonts, const QString& stagingFolder,
             int workers) {
    const size_t count = plan.targets.size();
    std::atomic<int> worst{Ok};
    {
        BatchProgress progress(int(count), standardErrorIsTerminal());
        warnOfMissingFonts([&progress](const QString& line) { progress.report(line); });
        auto finished = [&](const std::optional<Failure>& failure) {
            if (failure) {
                progress.report(failure->message);
                raiseWorst(worst, failure->code);
            }
            progress.finishedOne(failure.has_value());
        };
        BatchCommits commits(kCommitGroup, [&](size_t i, const Result<void>& outcome) {
            finished(outcome ? std::nullopt
                             : std::optional(cannotWrite(plan.targets[i], outcome.error().message())));
        });
        forEachInParallel(count, workers, [&](size_t i) {
            std::variant<StagedUserFile, Failure> staged =
                stagedDocument(inv, i, plan, fonts, stagingFolder, progress);
            if (const auto* failure = std::get_if<Failure>(&staged))
                finished(*failure);
            else
                commits.add(i, std::get<StagedUserFile>(std::move(staged))); // reported once it is in place
        });
        commits.commitRemaining();
    }
    warnOfMissingFonts(printError);
    return worst.load();
}

} // namespace

int runBatch(const Invocation& inv) {
    // Every PDF is written in the staging folder and moved into place once whole, so a batch that is
    // stopped leaves nothing half-made among the user's files; a stop signal removes the folder, and so
    // does the next batch after a kill that nothing can catch. Made before any thread is started, so that
    // no thread takes a stop signal without the clean-up.
    std::variant<BatchStaging, Failure> madeStaging = makeStaging(inv.outputFolder);
    if (const auto* failure = std::get_if<Failure>(&madeStaging))
        return reportFailure(*failure);
    const BatchStaging& staging = std::get<BatchStaging>(madeStaging);
    const StopCleanup removeStagingOnStop([path = QFile::encodeName(staging.path())] {
        silenceStandardError(); // what the threads would still report is only their files going away
        removeStagingFolder(path);
    });
    const std::variant<PdfFontSet, Failure> loaded = documentFonts();
    if (const auto* failure = std::get_if<Failure>(&loaded))
        return reportFailure(*failure);

    const int workers = workerCount(inv.jobs, size_t(inv.inputs.size()));
    keepFreedMemoryForReuse();
    BatchPlan plan = planOutputs(inv, workers);
    return buildAll(inv, plan, std::get<PdfFontSet>(loaded), staging.path(), workers);
}

} // namespace covenly::cli
