#pragma once

#include "storage/DocumentStore.h"
#include "storage/FileOps.h"

#include <atomic>

namespace covenly::testing {

// Real file operations whose rename can be made to fail, so every write fails after its temporary file.
class SwitchableFileOps : public FileOps {
public:
    std::atomic<bool> failWrites = false;
    std::atomic<int> documentWrites = 0; // renames onto a document

    void rename(const QString& from, const QString& to) override {
        if (failWrites) {
            throw StoreError(QStringLiteral("rename refused"));
        }
        if (from.endsWith(QStringLiteral(".tmp"))) {
            ++documentWrites;
        }
        FileOps::rename(from, to);
    }
};

} // namespace covenly::testing
