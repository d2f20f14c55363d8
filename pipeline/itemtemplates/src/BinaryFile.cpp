#include "BinaryFile.h"

#include <cstring>

#include "os/Files.h"

namespace itemtemplates {

bool BinaryFile::Open(const CString& path, Mode mode)
{
    Close();
    m_file = std::fopen(os::NativePath(path).c_str(), mode == ForRead ? "rb" : "wb");
    return m_file != nullptr;
}

void BinaryFile::Close()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void BinaryFile::ReadExact(void* buffer, size_t count)
{
    if (count && (!m_file || std::fread(buffer, 1, count, m_file) != count)) throw FileError();
}

size_t BinaryFile::ReadSome(void* buffer, size_t count)
{
    if (!m_file) throw FileError();
    const size_t got = std::fread(buffer, 1, count, m_file);
    if (got < count && std::ferror(m_file)) throw FileError();
    return got;
}

void BinaryFile::Write(const void* buffer, size_t count)
{
    if (count && (!m_file || std::fwrite(buffer, 1, count, m_file) != count)) throw FileError();
}

int32_t BinaryFile::ReadInt32()
{
    unsigned char b[4];
    ReadExact(b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

void BinaryFile::WriteInt32(int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    Write(b, 4);
}

void BinaryFile::Seek(uint64_t offset)
{
    if (!m_file || fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) throw FileError();
}

void BinaryFile::Skip(uint64_t count)
{
    if (!m_file || fseeko(m_file, static_cast<off_t>(count), SEEK_CUR) != 0) throw FileError();
}

uint64_t BinaryFile::Position()
{
    const off_t at = m_file ? ftello(m_file) : -1;
    if (at < 0) throw FileError();
    return static_cast<uint64_t>(at);
}

uint64_t BinaryFile::Size()
{
    const uint64_t at = Position();
    if (fseeko(m_file, 0, SEEK_END) != 0) throw FileError();
    const uint64_t size = Position();
    Seek(at);
    return size;
}

CString NormalisePath(const CString& path)
{
    CString p = path;
    p.Replace(L'\\', L'/');
    return p;
}

}  // namespace itemtemplates
