#pragma once

#include "model/Timestamp.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace covenly {

using Json = nlohmann::ordered_json;

struct AgreementSection {
    QString title;
    QString body;

    friend bool operator==(const AgreementSection&, const AgreementSection&) = default;
};

struct FeedbackItem {
    QString date;
    QString area;
    QString text;
    QString status = QStringLiteral("Open");
    QString resolution;

    friend bool operator==(const FeedbackItem&, const FeedbackItem&) = default;
};

struct SavedVersion {
    QString label;
    QString note;
    Timestamp savedAt;
    Json data = Json::object(); // the record's JSON form at saving time, without "versions" and "logo"

    friend bool operator==(const SavedVersion&, const SavedVersion&) = default;
};

// The agreement being written. Field order is the declared order of the record; the JSON key order is
// fixed separately by toJson.
struct ContractRecord {
    QString agreementType;
    QString contractNumber;
    QString agreementTitle;
    QString effectiveDate;
    QString endDate;
    QString jurisdiction;
    QString partyAName;
    QString partyARepresentative;
    QString partyAEmail;
    QString partyAAddress;
    QString partyBName;
    QString partyBRepresentative;
    QString partyBEmail;
    QString partyBAddress;
    QString versionNote;
    QString partyASignatory;
    QString partyASignatoryTitle;
    QString partyBSignatory;
    QString partyBSignatoryTitle;
    QString accentColor;
    QString templateName; // JSON key "template"
    QString versionLabel;
    QString logo; // Base64 of the logo file, or empty
    QList<AgreementSection> clauses;
    QList<FeedbackItem> feedback;
    QList<SavedVersion> versions; // oldest first

    friend bool operator==(const ContractRecord&, const ContractRecord&) = default;
};

} // namespace covenly
