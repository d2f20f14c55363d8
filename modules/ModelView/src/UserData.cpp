/*
 * Stores a UserData record in a model file's stream, reads it back, and loads whole files into a
 * string. Read and Write must handle the fields in the same order, since nothing in the stream
 * names them. Execute reports completion through the caller's flag.
 */
#include "ModelView/UserData.h"

#include <cstring>
#include <vector>

UserData::UserData() : size(static_cast<int32_t>(GetSize())) {}

namespace {

using scene::BStreamFileToolkit;
using scene::TK_Error;
using scene::TK_Normal;
using scene::TK_Status;

constexpr uint32_t kMaxText = 4096;

// Assembles the value from bytes, lowest first, whatever the host's byte order: hex 70 00 00 00
// gives 112.
bool GetI32(BStreamFileToolkit& tk, int32_t& v)
{
    uint8_t b[4];
    if (tk.GetData(b, 4) != TK_Normal) return false;
    v = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

void PutI32(BStreamFileToolkit& tk, int32_t v)
{
    const uint32_t u = uint32_t(v);
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    tk.PutData(b, 4);
}

// The length is checked before resizing, so a negative or oversized one fails without a large
// allocation.
bool GetText(BStreamFileToolkit& tk, std::string& s)
{
    int32_t len;
    if (!GetI32(tk, len) || len < 0 || uint32_t(len) > kMaxText || size_t(len) > tk.Left()) return false;
    s.resize(size_t(len));
    return tk.GetData(s.data(), s.size()) == TK_Normal;
}

void PutText(BStreamFileToolkit& tk, const std::string& s)
{
    PutI32(tk, int32_t(s.size()));
    tk.PutData(s.data(), s.size());
}

bool GetF64(BStreamFileToolkit& tk, double& d)
{
    uint8_t b[8];
    if (tk.GetData(b, 8) != TK_Normal) return false;
    uint64_t u = 0;
    // Starting at b[7] leaves b[0] lowest; memcpy then moves the bit pattern without converting
    // the value.
    for (int i = 7; i >= 0; --i) u = u << 8 | b[i];
    std::memcpy(&d, &u, 8);
    return true;
}

void PutF64(BStreamFileToolkit& tk, double d)
{
    uint64_t u;
    std::memcpy(&u, &d, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(u >> (8 * i));
    tk.PutData(b, 8);
}

}  // namespace

TK_My_UserDataToHsf::TK_My_UserDataToHsf(UserData& record, bool* done) : m_record(record), m_done(done) {}

// Fills a local record and copies it over once all fields are read and no bytes remain, so a
// failure leaves the caller's record unchanged.
TK_Status TK_My_UserDataToHsf::Read(BStreamFileToolkit& tk)
{
    UserData r;
    const bool ok = GetI32(tk, r.size) && GetI32(tk, r.version) && GetText(tk, r.text1) && GetI32(tk, r.number1) &&
                    tk.GetData(r.triple, sizeof r.triple) == TK_Normal && GetText(tk, r.text2) &&
                    GetText(tk, r.text3) && GetI32(tk, r.number2) && GetF64(tk, r.real) && tk.Left() == 0;
    if (!ok) return TK_Error;
    m_record = r;
    m_stage = 1;
    return TK_Normal;
}

TK_Status TK_My_UserDataToHsf::Write(BStreamFileToolkit& tk)
{
    const UserData& r = m_record;
    PutI32(tk, r.size);
    PutI32(tk, r.version);
    PutText(tk, r.text1);
    PutI32(tk, r.number1);
    tk.PutData(r.triple, sizeof r.triple);
    PutText(tk, r.text2);
    PutText(tk, r.text3);
    PutI32(tk, r.number2);
    PutF64(tk, r.real);
    m_stage = 2;
    return TK_Normal;
}

TK_Status TK_My_UserDataToHsf::Execute(BStreamFileToolkit&)
{
    if (m_done) *m_done = true;
    return TK_Normal;
}

TK_Status TK_My_UserDataToHsf::Interpret(BStreamFileToolkit&, long, int) { return TK_Normal; }

// A failed stream returns before out is touched. An empty file succeeds, since gcount and size are
// both 0; a short read fails with out already resized.
bool CHsfBinOper::streamToString(std::ifstream& in, std::string& out)
{
    if (in.fail()) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.assign(size_t(size), '\0');
    in.seekg(0, std::ios::beg);
    in.read(out.data(), size);
    return in.gcount() == size;
}
