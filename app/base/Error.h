#pragma once

#include <QByteArray>
#include <QException>
#include <QString>

namespace covenly {

// A failure with a message, for the log and for what(). It travels through QFuture, so it is a
// QException; ErrorOf gives each kind of failure its own type that survives the trip.
class Error : public QException {
public:
    explicit Error(QString message)
        : message_(std::move(message))
        , utf8_(message_.toUtf8()) {}

    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }
    void raise() const override { throw *this; }
    Error* clone() const override { return new Error(*this); }

private:
    QString message_;
    QByteArray utf8_; // what() hands out its bytes
};

// An error kind: `class StoreError : public ErrorOf<StoreError> { using ErrorOf::ErrorOf; };`.
template <typename Kind> class ErrorOf : public Error {
public:
    using Error::Error;
    void raise() const override { throw static_cast<const Kind&>(*this); }
    Error* clone() const override { return new Kind(static_cast<const Kind&>(*this)); }
};

} // namespace covenly
