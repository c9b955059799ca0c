#include "theme/TextDirection.h"

#include <QGuiApplication>

namespace covenly {

namespace {
constexpr QChar kRightToLeftMark(0x200F);
} // namespace

QString inInterfaceDirection(const QString& text) {
    // QLabel chooses both the alignment and the paragraph direction from the first strong character.
    if (text.isEmpty() || QGuiApplication::layoutDirection() != Qt::RightToLeft || text.isRightToLeft())
        return text;
    return kRightToLeftMark + text;
}

QString withoutInterfaceDirection(const QString& shown) {
    return shown.startsWith(kRightToLeftMark) ? shown.mid(1) : shown;
}

} // namespace covenly
