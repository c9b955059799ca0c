// The logo of the user's business: a file's size checked, its bytes read, shrunk and stored in the
// working draft, for the picker, a file dropped on the card and the tests alike.
#include "state/AppState.h"

#include "base/Futures.h"
#include "images/LogoLog.h"
#include "images/PrepareLogo.h"
#include "platform/FileDialogs.h"
#include "text/UiText.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace covenly {

QFuture<std::optional<QString>> AppState::setLogoFromFile(const QString& path) {
    const auto readAndStore = [this, path] {
        return PlatformFile(path)
            .readAll()
            .then(this, [this](const QByteArray& bytes) { return setLogoFromBytes(bytes); })
            .onFailed(this,
                      [](const std::exception& error) {
                          // Nothing to tell the user beyond what the log keeps: the draft is unchanged.
                          qCWarning(lcLogo) << "logo file unreadable:" << error.what();
                          return readyFuture(std::optional<QString>());
                      })
            .unwrap();
    };
    return PlatformFile(path)
        .size()
        .then(this,
              [readAndStore](qint64 size) {
                  if (size > kMaxLogoFileBytes) {
                      return readyFuture(std::optional<QString>(uiText(u"Logo must be 20 MB or smaller."_s)));
                  }
                  return readAndStore();
              })
        // A size the file system cannot tell is no reason to stop.
        .onFailed(this, [readAndStore] { return readAndStore(); })
        .unwrap();
}

QFuture<std::optional<QString>> AppState::setLogoFromBytes(const QByteArray& fileBytes) {
    return prepareLogo(fileBytes).then(this, [this](const LogoResult& result) -> std::optional<QString> {
        if (!result.accepted()) {
            // The messages of the shrinking are shown in English.
            return result.message;
        }
        edit([&result](ContractRecord& record) { record.logo = *result.base64; });
        return std::nullopt;
    });
}

} // namespace covenly
