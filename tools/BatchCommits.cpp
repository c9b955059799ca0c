/*
 * Added files gather in one list under the mutex. The add that fills a group, or commitRemaining,
 * swaps the list out and commits it after unlocking, so other threads can keep adding and two
 * groups may commit at once.
 */
#include "BatchCommits.h"

#include <algorithm>
#include <utility>

namespace covenly::cli {

// A group size of 0 becomes 1, so each add then commits its own file.
BatchCommits::BatchCommits(size_t groupSize, Committed committed)
    : groupSize_(std::max<size_t>(groupSize, 1))
    , committed_(std::move(committed)) {}

BatchCommits::~BatchCommits() {
    commitRemaining();
}

void BatchCommits::add(size_t index, StagedUserFile file) {
    std::vector<Entry> full;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({index, std::move(file)});
        if (pending_.size() < groupSize_)
            return;
        full.swap(pending_);
    }
    commit(std::move(full));
}

void BatchCommits::commitRemaining() {
    std::vector<Entry> rest;
    {
        std::lock_guard lock(mutex_);
        rest.swap(pending_);
    }
    if (!rest.empty())
        commit(std::move(rest));
}

void BatchCommits::commit(std::vector<Entry> group) {
    std::vector<StagedUserFile> files;
    files.reserve(group.size());
    for (const Entry& entry : group)
        files.push_back(entry.file);
    const std::vector<Result<void>> outcome = commitUserFiles(files);
    // Outcomes are matched by position: outcome[i] belongs to files[i], copied from group[i].
    for (size_t i = 0; i < group.size(); ++i)
        committed_(group[i].index, outcome[i]);
}

} // namespace covenly::cli
