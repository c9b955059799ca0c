#pragma once

#include <QString>

#include <variant>

namespace covenly::cli {

// The one hidden folder inside a batch's output folder where the batch writes its PDFs until each is
// whole and moved into place: ".covenly-batch-<process id>". A batch that is stopped leaves its unfinished
// files there rather than beside the user's; the folder is removed when the batch ends, and a later batch
// removes one whose process is gone.
class BatchStaging {
public:
    // Removes the staging folders in `outputFolder` that the current user's gone processes left, then
    // makes this process's own (mode 0700). The staging, or why there is none, in the system's words.
    static std::variant<BatchStaging, QString> create(const QString& outputFolder);

    BatchStaging(BatchStaging&& other) noexcept;
    BatchStaging& operator=(BatchStaging&&) = delete;
    BatchStaging(const BatchStaging&) = delete;
    BatchStaging& operator=(const BatchStaging&) = delete;
    ~BatchStaging(); // removes the folder and what is left in it

    const QString& path() const { return path_; }

private:
    explicit BatchStaging(QString path);

    QString path_; // empty once moved from
};

// Removes the folder and the files in it, never following a link and never going into a folder inside it.
// Safe in a thread that a signal woke while others still write there: a file created meanwhile is removed
// too, and none can be created once the folder is gone.
void removeStagingFolder(const QByteArray& path);

} // namespace covenly::cli
