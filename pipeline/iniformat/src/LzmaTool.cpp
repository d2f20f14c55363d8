/*
 * Packs and unpacks LZMA alone streams by joining the caller's stream objects to the LZMA SDK.
 * Encode writes the header itself, then lets the SDK pull input and push output through two
 * adapters; Decode runs its own loop over two fixed buffers. The encoder is one global handle,
 * made by the first Encode and kept until ClearEncodeEvn. No lock guards it, so calls to these two
 * must not overlap, while Decode keeps its state local.
 */
#include "IniFormat/LzmaTool.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "os/TextCodec.h"

extern "C" {
#include "LzmaDec.h"
#include "LzmaEnc.h"
}

namespace IniFormat {

bool CQVFTInStream::Seek(uint32_t) { return false; }
uint32_t CQVFTInStream::Position() { return 0; }
bool CQVFTOutStream::Flush() { return true; }
uint32_t CQVFTOutStream::Position() { return 0; }

}  // namespace IniFormat

namespace QVSmartLzma {

namespace {

constexpr std::size_t kHeaderSize = 13;
constexpr std::size_t kPieceSize = 1 << 16;

// Zeroed: the SDK reads two sizes of a fresh match finder before it first sets them.
void* SdkAlloc(void*, size_t size) { return size ? std::calloc(1, size) : nullptr; }
void SdkFree(void*, void* address) { std::free(address); }
ISzAlloc g_alloc = {SdkAlloc, SdkFree};

CLzmaEncHandle g_encoder = nullptr;

// The caller's input as the SDK reads it; more bytes than the announced size is a read error, so
// the header never states a size the data exceeds.
struct InAdapter {
    // Must stay the first member: the SDK hands the callback a pointer to this field, and ReadIn
    // casts it back to the whole adapter.
    ISeqInStream sdk;
    IniFormat::CQVFTInStream* stream;
    uint64_t announced;
    uint64_t delivered;
};

SRes ReadIn(void* p, void* buf, size_t* size)
{
    auto* self = static_cast<InAdapter*>(p);
    // The caller's stream counts in 32 bits, so a larger request is cut down; the SDK accepts a
    // short read and asks again.
    uint32_t count = static_cast<uint32_t>(*size > 0xFFFFFFFFu ? 0xFFFFFFFFu : *size);
    if (!self->stream->Read(buf, count)) return SZ_ERROR_READ;
    self->delivered += count;
    // With 10 bytes announced, reads of 8 and then 4 bring the total to 12 and fail the encoding.
    if (self->delivered > self->announced) return SZ_ERROR_READ;
    *size = count;
    return SZ_OK;
}

struct OutAdapter {
    ISeqOutStream sdk;
    IniFormat::CQVFTOutStream* stream;
};

size_t WriteOut(void* p, const void* buf, size_t size)
{
    auto* self = static_cast<OutAdapter*>(p);
    // The SDK takes a count other than `size` as a write error.
    return self->stream->Write(buf, static_cast<uint32_t>(size));
}

bool WriteAll(IniFormat::CQVFTOutStream& out, const void* data, std::size_t size)
{
    return out.Write(data, static_cast<uint32_t>(size)) == size;
}

}  // namespace

bool CQVFTLzmaTool::Encode(IniFormat::CQVFTInStream& in, IniFormat::CQVFTOutStream& out)
{
    if (!g_encoder) {
        g_encoder = LzmaEnc_Create(&g_alloc);
        if (!g_encoder) return false;
        CLzmaEncProps props;
        LzmaEncProps_Init(&props);
        props.level = 5;
        props.dictSize = 1u << 20;
        // The SDK shrinks the dictionary to fit a smaller reduceSize. The largest 32-bit value
        // keeps it at 2^20, so the shared encoder's settings do not depend on the input that came
        // first.
        props.reduceSize = 0xFFFFFFFFu;
        props.writeEndMark = 0;
        if (LzmaEnc_SetProps(g_encoder, &props) != SZ_OK) {
            // Without this the next Encode would find a handle and use it without these settings.
            ClearEncodeEvn();
            return false;
        }
    }
    unsigned char header[kHeaderSize] = {};
    SizeT propsSize = 5;
    SRes status = LzmaEnc_WriteProperties(g_encoder, header, &propsSize);
    const uint32_t size = in.Size();
    if (!out.SetSize(size)) return false;
    // Low byte first: 60000 is EA60, stored as 60 EA 00 00. The upper four size bytes stay zero
    // from the initializer, as Size() has only 32 bits.
    for (int i = 0; i < 4; ++i) header[5 + i] = static_cast<unsigned char>(size >> (8 * i));
    if (!WriteAll(out, header, kHeaderSize)) status = SZ_ERROR_WRITE;
    if (status == SZ_OK) {
        InAdapter reader{{ReadIn}, &in, size, 0};
        OutAdapter writer{{WriteOut}, &out};
        status = LzmaEnc_Encode(g_encoder, &writer.sdk, &reader.sdk, nullptr, &g_alloc, &g_alloc);
    }
    return status == SZ_OK;
}

bool CQVFTLzmaTool::Decode(IniFormat::CQVFTInStream& in, IniFormat::CQVFTOutStream& out)
{
    unsigned char header[kHeaderSize];
    // Read may deliver less than asked, so the header is gathered in pieces; a stream that ends
    // inside it fails.
    for (std::size_t got = 0; got < kHeaderSize;) {
        uint32_t count = static_cast<uint32_t>(kHeaderSize - got);
        if (!in.Read(header + got, count) || count == 0) return false;
        got += count;
    }
    uint64_t unpackSize = 0;
    for (int i = 0; i < 8; ++i) unpackSize |= static_cast<uint64_t>(header[5 + i]) << (8 * i);
    // A size field of all ones means unknown; SetSize is then told FFFFFFFF.
    const bool known = unpackSize != ~0ull;
    if (!out.SetSize(static_cast<uint32_t>(unpackSize))) return false;

    CLzmaDec state;
    LzmaDec_Construct(&state);
    if (LzmaDec_Allocate(&state, header, LZMA_PROPS_SIZE, &g_alloc) != SZ_OK) return false;
    LzmaDec_Init(&state);
    std::vector<unsigned char> inBuf(kPieceSize), outBuf(kPieceSize);
    std::size_t inPos = 0, inSize = 0;
    SRes result = SZ_OK;
    for (;;) {
        // Refilled only once the buffer is used up. At the end of the input the count is 0, and
        // the decoder is still called, as it may hold output to hand over.
        if (inPos == inSize) {
            uint32_t count = kPieceSize;
            if (!in.Read(inBuf.data(), count)) {
                result = SZ_ERROR_READ;
                break;
            }
            inSize = count;
            inPos = 0;
        }
        SizeT inProcessed = inSize - inPos;
        SizeT outProcessed = kPieceSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // Caps the last piece. With 70000 bytes to come, the first round may give 65536 and a
        // later one is held to the 4464 left, where LZMA_FINISH_END makes a match running past the
        // announced size an error.
        if (known && outProcessed > unpackSize) {
            outProcessed = static_cast<SizeT>(unpackSize);
            finish = LZMA_FINISH_END;
        }
        ELzmaStatus status;
        result = LzmaDec_DecodeToBuf(&state, outBuf.data(), &outProcessed, inBuf.data() + inPos, &inProcessed, finish,
                                     &status);
        inPos += inProcessed;
        if (known) unpackSize -= outProcessed;
        // Written before `result` is looked at, so `out` may already hold data when Decode returns
        // false.
        if (outProcessed && !WriteAll(out, outBuf.data(), outProcessed)) {
            result = SZ_ERROR_WRITE;
            break;
        }
        if (result != SZ_OK || (known && unpackSize == 0)) break;
        // No progress means the input has run out or the end marker was reached. With a known size
        // bytes are still owed, so it is an error; with an unknown size only the marker makes it a
        // proper end.
        if (inProcessed == 0 && outProcessed == 0) {
            if (known || status != LZMA_STATUS_FINISHED_WITH_MARK) result = SZ_ERROR_DATA;
            break;
        }
    }
    LzmaDec_Free(&state, &g_alloc);
    return result == SZ_OK;
}

void CQVFTLzmaTool::ClearEncodeEvn()
{
    if (!g_encoder) return;
    LzmaEnc_Destroy(g_encoder, &g_alloc, &g_alloc);
    // The null handle sends the next Encode through creation again and makes a repeated clear do
    // nothing.
    g_encoder = nullptr;
}

// Converts ten digits to UTF-8 and back and drops the result; neither coder is run.
void CQVFTLzmaTool::Test1()
{
    const std::wstring text = L"0123456789";
    const std::string utf8 = os::text::ToUtf8(text);
    (void)os::text::FromUtf8(utf8);
}

void CQVFTLzmaTool::Test2() {}

}  // namespace QVSmartLzma
