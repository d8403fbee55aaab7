#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorin {

// The local path that a file:// URI names, as desktop launchers pass files ("%u"): percent-escapes
// decoded (the bytes may be any the file system holds), "file://localhost/" and "file:/" taken as
// local, a query or fragment cut off. Nothing for other text, for a URI of another host, and for
// one that cannot name a path (a bad escape, a NUL byte, no absolute path).
std::optional<std::string> localPathFromFileUri(std::string_view text);

// A command-line source as the program uses it: a file:// URI becomes its local path; any other
// text stays as it is. A path whose bytes are no valid UTF-8 (a Latin-1 name, say) cannot travel
// as text: it becomes a file:// URI of its absolute path, each such byte percent-encoded, which
// the engine opens as the very same file.
std::string sourceFromCommandLine(std::string_view argument);

// The file:// URI of an absolute path: every byte but unreserved ones and "/" percent-encoded.
std::string fileUriFromPath(std::string_view absolutePath);

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF, no cut sequence.
bool isStrictUtf8(std::string_view bytes);

} // namespace quorin
