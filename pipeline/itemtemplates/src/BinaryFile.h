#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "os/CString.h"

namespace itemtemplates {

// A read or write that could not be done whole.
struct FileError : std::runtime_error {
    FileError() : std::runtime_error("file error") {}
};

// A binary file as the template code reads and writes it: short reads and failed writes throw.
class BinaryFile {
public:
    enum Mode { ForRead, ForWrite };
    BinaryFile() = default;
    ~BinaryFile() { Close(); }
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool Open(const CString& path, Mode mode);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    void ReadExact(void* buffer, size_t count);
    // As many bytes as there are, up to count.
    size_t ReadSome(void* buffer, size_t count);
    void Write(const void* buffer, size_t count);
    int32_t ReadInt32();
    void WriteInt32(int32_t value);
    void Seek(uint64_t offset);
    void Skip(uint64_t count);
    uint64_t Position();
    uint64_t Size();

private:
    std::FILE* m_file = nullptr;
};

// '\' as '/', so both spellings of a path name one file.
CString NormalisePath(const CString& path);

}  // namespace itemtemplates
