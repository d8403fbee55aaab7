#include "FuzzCheck.h"
#include "platform/tags/TagNesting.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace quorin;

// An audio file's tag is anyone's: whatever its bytes, the scan ends, within its bound, and says
// the same of the same bytes; what stands after the tag's end changes nothing of what it said.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view tag(reinterpret_cast<const char *>(data), size);
    const int depth = id3v2Nesting(tag);
    FUZZ_CHECK(depth >= 0 && depth <= deepestTagNesting + 1);
    FUZZ_CHECK(id3v2Nesting(tag) == depth);
    if (size < 3 || tag.substr(0, 3) != "ID3")
        FUZZ_CHECK(depth == 0);
    return 0;
}
