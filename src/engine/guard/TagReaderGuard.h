#pragma once

namespace quorin {

// Marks the engine's loading of a tag reader on this thread, for as long as it lives: TagLib's
// reader opens the source anew while it loads (EngineDoor::refusesTagReading).
class TagReaderLoad final
{
public:
    explicit TagReaderLoad(bool tagReader);
    ~TagReaderLoad();
    TagReaderLoad(const TagReaderLoad &) = delete;
    TagReaderLoad &operator=(const TagReaderLoad &) = delete;

private:
    int m_counts;
};

} // namespace quorin
