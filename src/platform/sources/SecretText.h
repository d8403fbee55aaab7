#pragma once

#include <QString>

namespace quorin {

// What stands in a line of text for a secret taken out of it.
inline constexpr QLatin1StringView hiddenSecret {"<hidden>"};

// The user information of an address given to the engine ("alice:secret"), kept for the life of
// the process so that text quoting it without its scheme ("path 'alice:secret@host/'", "user='alice'")
// or in base64 (an Authorization header) can be cleaned too. Safe from any thread.
void rememberUserInfo(const QString &address);

// A line that records what the engine or a helper said, with no secret of an address left in it:
// every address without its user information; every remembered user information, its "@" taken
// out with it, and its user name, password or base64 replaced by hiddenSecret; the values of the
// headers that carry credentials (Authorization, Proxy-Authorization, Cookie, Set-Cookie) replaced
// too, an authorization's scheme ("Basic") kept. An address with user information met in the text
// (a redirect's, a playlist entry's) is remembered from then on. Safe from any thread.
QString withoutSecrets(const QString &text);

} // namespace quorin
