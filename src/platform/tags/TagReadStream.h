#pragma once

#include <QByteArray>
#include <QFile>

#include <tiostream.h>

namespace quorin {

// TagLib's view of a file we opened ourselves (TagLib would open by name, and read-write when it
// can). Reads never go past the end, however large a size a damaged header claims, and every
// write is dropped.
class TagReadStream final : public TagLib::IOStream
{
public:
    // `name` only tells TagLib the extension; the file must stay open while the stream is used.
    TagReadStream(QFile &file, const QByteArray &name);
    Q_DISABLE_COPY_MOVE(TagReadStream)

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector &data) override;
    void insert(const TagLib::ByteVector &data, unsigned long start, unsigned long replace) override;
    void removeBlock(unsigned long start, unsigned long length) override;
    bool readOnly() const override;
    bool isOpen() const override;
    void seek(long offset, Position p) override;
    long tell() const override;
    long length() override;
    void truncate(long length) override;

private:
    QFile &m_file;
    QByteArray m_name;
};

} // namespace quorin
