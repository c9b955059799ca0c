#pragma once

#include "storage/FileWrite.h"

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace covenly::cli {

// Puts a batch's staged outputs in place a group at a time, so the flushes to the device are paid once
// per group rather than once per file. Safe to call from any thread; the thread whose file fills a group
// commits it while the others go on building.
class BatchCommits {
public:
    // `committed(index, outcome)` is called once for every added file: a success when the file is in
    // place, else the reason.
    using Committed = std::function<void(size_t index, const Result<void>& outcome)>;

    BatchCommits(size_t groupSize, Committed committed);
    ~BatchCommits(); // commits what is left

    void add(size_t index, StagedUserFile file);
    void commitRemaining();

private:
    struct Entry {
        size_t index;
        StagedUserFile file;
    };
    void commit(std::vector<Entry> group);

    const size_t groupSize_;
    const Committed committed_;
    std::mutex mutex_;
    std::vector<Entry> pending_;
};

} // namespace covenly::cli
