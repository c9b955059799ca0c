#pragma once

#include "base/Error.h"

#include <memory>
#include <optional>
#include <utility>

namespace covenly {

// What synchronous work gives back: a value, or the Error that kept it from one. Work that finishes later
// fails its QFuture with the Error instead. The error keeps its kind (a StoreError stays one), so a caller
// that throws rethrows exactly what failed by asking for the value.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value)
        : value_(std::move(value)) {}
    Result(const Error& error)
        : error_(error.clone()) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    // The value; throws the error when there is none.
    T& value() & {
        throwIfFailed();
        return *value_;
    }
    const T& value() const& {
        throwIfFailed();
        return *value_;
    }
    T&& value() && {
        throwIfFailed();
        return std::move(*value_);
    }

    // Only when the work failed.
    const Error& error() const { return *error_; }

private:
    void throwIfFailed() const {
        if (error_) {
            error_->raise();
        }
    }

    std::optional<T> value_;
    std::shared_ptr<const Error> error_;
};

// The outcome of work that gives nothing back but may fail. A default one is a success.
template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(const Error& error)
        : error_(error.clone()) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    // Throws the error, if the work failed.
    void value() const {
        if (error_) {
            error_->raise();
        }
    }

    // Only when the work failed.
    const Error& error() const { return *error_; }

private:
    std::shared_ptr<const Error> error_;
};

} // namespace covenly
