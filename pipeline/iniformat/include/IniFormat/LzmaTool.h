#pragma once

#include <cstdint>

#include "os/Export.h"

namespace IniFormat {

// The caller's streams; the tool calls slot 0 and slot 3 of each.
class KVX_API CQVFTInStream {
public:
    // Fills at most `count` bytes and sets it to what was delivered (0 at the end); false on error.
    virtual bool Read(void* buffer, uint32_t& count) = 0;
    virtual bool Seek(uint32_t offset);
    virtual uint32_t Position();
    // The number of bytes the stream will deliver.
    virtual uint32_t Size() = 0;
    virtual ~CQVFTInStream() = default;
};

class KVX_API CQVFTOutStream {
public:
    // The number of bytes taken; anything but `count` is a write error.
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    virtual bool Flush();
    virtual uint32_t Position();
    // Told the size of what will be written; false gives up before any data is written.
    virtual bool SetSize(uint32_t size) = 0;
    virtual ~CQVFTOutStream() = default;
};

}  // namespace IniFormat

namespace QVSmartLzma {

// LZMA alone streams: a 13-byte header (properties 5D, dictionary 2^20, the 64-bit size) and the
// LZMA data, written without an end marker.
class KVX_API CQVFTLzmaTool {
public:
    static bool Encode(IniFormat::CQVFTInStream& in, IniFormat::CQVFTOutStream& out);
    // Also takes a stream of unknown size that ends with the end marker.
    static bool Decode(IniFormat::CQVFTInStream& in, IniFormat::CQVFTOutStream& out);
    // Gives the shared encoder's memory back; the next Encode makes a new one.
    static void ClearEncodeEvn();
    static void Test1();
    static void Test2();
    CQVFTLzmaTool& operator=(const CQVFTLzmaTool&) { return *this; }

private:
    CQVFTLzmaTool() = default;
    ~CQVFTLzmaTool() = default;
};

}  // namespace QVSmartLzma
