#pragma once

#include "platform/instance/Guid.h"
#include "platform/instance/RuntimeFolder.h"

#include <string>
#include <string_view>

namespace quorin {

// The hand-off file that a second start leaves for the running instance: "quorin_msg_" + the
// GUID's registry text + ".txt" (53 characters), holding the UTF-8 byte-order mark and then the
// source's bytes, nothing after.
namespace handoff {

inline constexpr std::string_view namePrefix = "quorin_msg_";
inline constexpr std::string_view nameSuffix = ".txt";
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string fileName(const Guid &guid);
std::string encode(std::string_view source);

// The receiver's name filter: "quorin_msg_*.txt", letters compared without regard to case.
bool matchesName(std::string_view name);
// The hidden name a writer uses until its file is complete: "." + the file's name + ".part".
bool matchesPartName(std::string_view name);

// A relative name becomes absolute in `workingDirectory` (the running instance has another working
// directory), whether or not the file is there; addresses ("scheme:...") and absolute paths stay
// as they are.
std::string sourceFromArgument(std::string_view argument, const std::string &workingDirectory);
// The same from the process's own working directory.
std::string sourceFromArgument(std::string_view argument);

// A start whose file could not be written leaves an empty file named for the failure instead
// (it needs no room for data, only a name): "quorin_failed_" + the GUID's registry text + "_" +
// the error number + ".txt", so that the running window can say so where the user sees it.
inline constexpr std::string_view failurePrefix = "quorin_failed_";
bool matchesFailureName(std::string_view name);
// The error number a failure's name carries; 0 when it carries none.
int failureError(std::string_view name);
bool writeFailure(const RuntimeFolder &folder, const Guid &guid, int error);

// Writes the file under a hidden temporary name in the folder, then renames it into place, so the
// receiver never sees half a file. False, with `error` (and `code`, the error number), when it
// could not be written.
bool write(const RuntimeFolder &folder, const Guid &guid, std::string_view source, std::string &error,
    int *code = nullptr);

} // namespace handoff

} // namespace quorin
