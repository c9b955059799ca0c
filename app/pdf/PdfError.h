#pragma once

#include <QException>
#include <QString>

namespace covenly {

// A PDF build that could not finish. It travels through QFuture, so it is a QException.
class PdfError : public QException {
public:
    explicit PdfError(QString message)
        : message_(std::move(message))
        , utf8_(message_.toUtf8()) {}

    void raise() const override { throw *this; }
    PdfError* clone() const override { return new PdfError(*this); }
    const char* what() const noexcept override { return utf8_.constData(); }
    const QString& message() const { return message_; }

private:
    QString message_;
    QByteArray utf8_;
};

} // namespace covenly
