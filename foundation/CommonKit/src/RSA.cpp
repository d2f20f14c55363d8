#include "CommonKit/RSA.h"

#include <string>

#include "CommonKit/BigInt.h"
#include "os/TextCodec.h"

namespace TKVX_TOOLBOX {
namespace {

bool IsDecimal(const CString& text)
{
    if (text.IsEmpty()) return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

CBigInt Decimal(const CString& text) { return CBigInt::FromText(os::text::ToUtf8(text), 10); }

}  // namespace

CRSA::CRSA(const CString& modulusText, const CString& exponentText) : m_modulus(modulusText), m_exponent(exponentText)
{}

CRSA::~CRSA() = default;

bool CRSA::IsKeyUsable() const
{
    if (!IsDecimal(m_modulus) || !IsDecimal(m_exponent)) return false;
    CString digits = m_modulus;
    digits.TrimLeft(L'0');
    // Every residue must fit the block: a modulus of at most 308 digits.
    return digits.GetLength() <= m_blockDigits && Decimal(m_modulus).Compare(CBigInt(1u)) > 0;
}

CString CRSA::Encrypt(const CString& plainText) const
{
    if (!IsKeyUsable()) return CString();
    const CBigInt n = Decimal(m_modulus);
    const CBigInt e = Decimal(m_exponent);
    std::string bytes = os::text::ToUtf8(plainText);
    // The text ends at its first zero byte.
    bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));

    std::string out;
    for (size_t pos = 0; pos < bytes.size(); pos += static_cast<size_t>(m_chunkBytes)) {
        const size_t len = std::min(bytes.size() - pos, static_cast<size_t>(m_chunkBytes));
        const CBigInt m = CBigInt::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data() + pos), len);
        std::string block = m.ModPow(e, n).ToText(10);
        out.append(static_cast<size_t>(m_blockDigits) - block.size(), '0');
        out += block;
    }
    return CString(os::text::FromUtf8(out));
}

}  // namespace TKVX_TOOLBOX
