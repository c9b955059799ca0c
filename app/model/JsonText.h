#pragma once

#include <QString>

#include <string>

namespace covenly {

// The JSON library holds text as UTF-8 std::string; the model holds QString.
inline std::string toUtf8String(const QString& text) {
    return text.toStdString();
}
inline QString fromUtf8String(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace covenly
