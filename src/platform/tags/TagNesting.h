#pragma once

#include <string_view>

namespace quorin {

// TagLib parses the chapter frames of an ID3v2 tag (CHAP, CTOC), which hold frames of their own,
// by recursion without a bound: a tag of 20,000 chapters one inside the other (560 KB) overflows
// the stack of whatever thread reads it, the engine's among them. The scan below walks the frame
// structure as TagLib reads it (sizes, flags, unsynchronisation, the extended header, ID3v2.2 to
// 2.4) without recursion, and says whether TagLib may be let at it. Plain C++: the engine's
// threads ask it too.

// Nesting deeper than this is no chapter list a person made: such a file's tags are not read.
inline constexpr int deepestTagNesting = 64;

// How deep the container frames of the ID3v2 tag at the start of `tag` nest (0 for a tag without
// chapters, 1 for chapters holding plain frames), counting no further than deepestTagNesting + 1.
// `tag` holds the tag from its "ID3" header on, as much of it as the file has: sizes past its end
// are cut short, as TagLib cuts them. A container frame that cannot be looked into (compressed)
// counts as too deep. 0 for bytes that are no ID3v2 tag.
int id3v2Nesting(std::string_view tag);

// Whether a regular file holds an ID3v2 tag nested deeper than deepestTagNesting where TagLib
// looks for one: at its start, anywhere in its first MiB (an MP3 after junk, a small WAV or AIFF),
// or in a RIFF or AIFF chunk of its own. False for a file that cannot be read or is no regular
// file. A tag larger than 64 MiB whose first frame follows its header counts as too deep: no tag
// of a real file is, and reading it would stall the engine.
bool tagsNestTooDeep(const char *path);

} // namespace quorin
