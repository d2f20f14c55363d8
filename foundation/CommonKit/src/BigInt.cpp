#include "CommonKit/BigInt.h"

#include <algorithm>
#include <cstring>

namespace TKVX_TOOLBOX {
namespace {

constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

}  // namespace

CBigInt::CBigInt() : m_used(1) { std::memset(m_words, 0, sizeof m_words); }

CBigInt::CBigInt(uint32_t value) : CBigInt() { m_words[0] = value; }

void CBigInt::Normalise()
{
    m_used = kWords;
    while (m_used > 1 && m_words[m_used - 1] == 0) --m_used;
}

int CBigInt::BitLength() const
{
    for (int i = m_used - 1; i >= 0; --i) {
        if (m_words[i]) return i * 32 + (32 - __builtin_clz(m_words[i]));
    }
    return 0;
}

CBigInt CBigInt::FromBytes(const unsigned char* bytes, size_t count)
{
    CBigInt r;
    for (size_t i = 0; i < count; ++i) {
        size_t fromEnd = count - 1 - i;
        if (fromEnd / 4 >= static_cast<size_t>(kWords)) continue;
        r.m_words[fromEnd / 4] |= static_cast<uint32_t>(bytes[i]) << (8 * (fromEnd % 4));
    }
    r.Normalise();
    return r;
}

CBigInt CBigInt::FromText(const std::string& text, int base)
{
    CBigInt r;
    if (base < 2 || base > 36) return r;
    bool negative = !text.empty() && text[0] == '-';
    // Accumulating from the left gives the same sum as weighting the accepted digits from the right.
    const CBigInt b(static_cast<uint32_t>(base));
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        int d = DigitValue(text[i]);
        if (d >= base) continue;
        r = r * b + CBigInt(static_cast<uint32_t>(d));
    }
    return negative ? -r : r;
}

std::string CBigInt::ToText(int base) const
{
    if (base < 2 || base > 36) return std::string();
    if (IsZero()) return "0";
    CBigInt m = Magnitude();
    std::string digits;
    while (!m.IsZero()) {
        uint32_t rem = 0;
        m = m.DivWord(static_cast<uint32_t>(base), rem);
        digits.push_back(kDigits[rem]);
    }
    if (IsNegative()) digits.push_back('-');
    std::reverse(digits.begin(), digits.end());
    return digits;
}

CBigInt CBigInt::operator+(const CBigInt& other) const
{
    CBigInt r;
    uint64_t carry = 0;
    for (int i = 0; i < kWords; ++i) {
        uint64_t sum = static_cast<uint64_t>(m_words[i]) + other.m_words[i] + carry;
        r.m_words[i] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    r.Normalise();
    return r;
}

CBigInt CBigInt::operator-() const
{
    CBigInt r;
    uint64_t carry = 1;
    for (int i = 0; i < kWords; ++i) {
        uint64_t sum = static_cast<uint64_t>(~m_words[i]) + carry;
        r.m_words[i] = static_cast<uint32_t>(sum);
        carry = sum >> 32;
    }
    r.Normalise();
    return r;
}

CBigInt CBigInt::operator-(const CBigInt& other) const
{
    CBigInt r;
    int64_t borrow = 0;
    for (int i = 0; i < kWords; ++i) {
        int64_t diff = static_cast<int64_t>(m_words[i]) - other.m_words[i] - borrow;
        borrow = diff < 0 ? 1 : 0;
        r.m_words[i] = static_cast<uint32_t>(diff + (borrow << 32));
    }
    r.Normalise();
    return r;
}

CBigInt CBigInt::operator*(const CBigInt& other) const
{
    const CBigInt a = Magnitude();
    const CBigInt b = other.Magnitude();
    CBigInt r;
    for (int i = 0; i < a.m_used; ++i) {
        uint64_t carry = 0;
        if (a.m_words[i] == 0) continue;
        for (int j = 0; j < b.m_used && i + j < kWords; ++j) {
            uint64_t cur = static_cast<uint64_t>(a.m_words[i]) * b.m_words[j] + r.m_words[i + j] + carry;
            r.m_words[i + j] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
        for (int k = i + b.m_used; carry && k < kWords; ++k) {
            uint64_t cur = static_cast<uint64_t>(r.m_words[k]) + carry;
            r.m_words[k] = static_cast<uint32_t>(cur);
            carry = cur >> 32;
        }
    }
    r.Normalise();
    return IsNegative() != other.IsNegative() ? -r : r;
}

void CBigInt::DivMod(const CBigInt& dividend, const CBigInt& divisor, CBigInt& quotient, CBigInt& remainder)
{
    if (divisor.IsZero()) {
        quotient = CBigInt();
        remainder = dividend;
        return;
    }
    const CBigInt a = dividend.Magnitude();
    const CBigInt b = divisor.Magnitude();
    CBigInt q, r;
    // Long division bit by bit from the top bit of the dividend.
    for (int bit = a.BitLength() - 1; bit >= 0; --bit) {
        r = r << 1;
        if (a.Bit(bit)) r.m_words[0] |= 1u;
        if (r.Compare(b) >= 0) {
            r = r - b;
            q.m_words[bit / 32] |= 1u << (bit % 32);
        }
    }
    q.Normalise();
    r.Normalise();
    quotient = dividend.IsNegative() != divisor.IsNegative() ? -q : q;
    remainder = dividend.IsNegative() ? -r : r;
}

CBigInt CBigInt::operator/(const CBigInt& other) const
{
    CBigInt q, r;
    DivMod(*this, other, q, r);
    return q;
}

CBigInt CBigInt::operator%(const CBigInt& other) const
{
    CBigInt q, r;
    DivMod(*this, other, q, r);
    return r;
}

CBigInt CBigInt::DivWord(uint32_t divisor, uint32_t& remainder) const
{
    CBigInt q;
    remainder = 0;
    if (divisor == 0) return q;
    const CBigInt a = Magnitude();
    uint64_t rem = 0;
    for (int i = a.m_used - 1; i >= 0; --i) {
        uint64_t cur = (rem << 32) | a.m_words[i];
        q.m_words[i] = static_cast<uint32_t>(cur / divisor);
        rem = cur % divisor;
    }
    remainder = static_cast<uint32_t>(rem);
    q.Normalise();
    return q;
}

CBigInt CBigInt::operator<<(int bits) const
{
    if (bits < 0) return *this >> -bits;
    CBigInt r;
    const int wordShift = bits / 32;
    const int bitShift = bits % 32;
    for (int i = kWords - 1; i >= wordShift; --i) {
        uint32_t w = m_words[i - wordShift] << bitShift;
        if (bitShift && i - wordShift - 1 >= 0) w |= m_words[i - wordShift - 1] >> (32 - bitShift);
        r.m_words[i] = w;
    }
    r.Normalise();
    return r;
}

CBigInt CBigInt::operator>>(int bits) const
{
    if (bits < 0) return *this << -bits;
    const uint32_t fill = IsNegative() ? 0xFFFFFFFFu : 0u;
    CBigInt r;
    const int wordShift = bits / 32;
    const int bitShift = bits % 32;
    for (int i = 0; i < kWords; ++i) {
        const int src = i + wordShift;
        uint32_t lo = src < kWords ? m_words[src] : fill;
        uint32_t hi = src + 1 < kWords ? m_words[src + 1] : fill;
        r.m_words[i] = bitShift ? (lo >> bitShift) | (hi << (32 - bitShift)) : lo;
    }
    r.Normalise();
    return r;
}

int CBigInt::Compare(const CBigInt& other) const
{
    if (IsNegative() != other.IsNegative()) return IsNegative() ? -1 : 1;
    // Same sign: two's complement words compare like unsigned numbers.
    for (int i = kWords - 1; i >= 0; --i) {
        if (m_words[i] != other.m_words[i]) return m_words[i] < other.m_words[i] ? -1 : 1;
    }
    return 0;
}

CBigInt CBigInt::ModPow(const CBigInt& exponent, const CBigInt& modulus) const
{
    CBigInt result(1u);
    CBigInt base = *this;
    // Squarings past the top bit of the exponent change nothing, so the walk stops there.
    const int bits = exponent.BitLength();
    for (int bit = 0; bit < bits; ++bit) {
        if (exponent.Bit(bit)) result = (result * base) % modulus;
        base = (base * base) % modulus;
    }
    return result;
}

}  // namespace TKVX_TOOLBOX
