/*
 * Serves TagLib's reads from a QFile that the caller owns, with the file's own position as the one
 * cursor that readBlock, seek and tell share. The calls that would change the file have empty
 * bodies, and readOnly answers true to match.
 */
#include "platform/tags/TagReadStream.h"

#include <tbytevector.h>

#include <algorithm>
#include <limits>

namespace quorin {

TagReadStream::TagReadStream(QFile &file, const QByteArray &name)
    : m_file(file)
    , m_name(name)
{
}

TagLib::FileName TagReadStream::name() const
{
    return m_name.constData();
}

TagLib::ByteVector TagReadStream::readBlock(unsigned long length)
{
    // A position past the end counts as 0 bytes left, not a negative number. With 100 bytes left,
    // a request for 4 GB allocates only 100.
    const qint64 left = std::max<qint64>(0, m_file.size() - m_file.pos());
    const auto wanted = static_cast<qint64>(std::min<unsigned long>(length, std::numeric_limits<unsigned int>::max()));
    TagLib::ByteVector block(static_cast<unsigned int>(std::min(wanted, left)));
    const qint64 got = block.isEmpty() ? 0 : m_file.read(block.data(), block.size());
    // A failed read gives -1 and a short one fewer bytes than asked: the block shrinks to what
    // arrived, so no filler passes for file data.
    block.resize(static_cast<unsigned int>(std::max<qint64>(0, got)));
    return block;
}

void TagReadStream::writeBlock(const TagLib::ByteVector &) { }

void TagReadStream::insert(const TagLib::ByteVector &, unsigned long, unsigned long) { }

void TagReadStream::removeBlock(unsigned long, unsigned long) { }

bool TagReadStream::readOnly() const
{
    return true;
}

bool TagReadStream::isOpen() const
{
    return m_file.isOpen();
}

void TagReadStream::seek(long offset, Position p)
{
    qint64 target = offset;
    if (p == Current)
        target += m_file.pos();
    else if (p == End)
        target += m_file.size();
    // As fseek does, a seek before the start fails and leaves the position where it was.
    if (target >= 0)
        m_file.seek(target);
}

long TagReadStream::tell() const
{
    return static_cast<long>(m_file.pos());
}

long TagReadStream::length()
{
    return static_cast<long>(m_file.size());
}

void TagReadStream::truncate(long) { }

} // namespace quorin
