#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "os/Export.h"

namespace TKVX_TOOLBOX {

// The fixed-size signed integer of the member-centre token: 70 words of 32 bits (2240 bits), least
// significant word first, with the count of words in use (at least 1). Negative values are the
// two's complement over all 70 words; results that need more words are cut to 70. Operations
// give new values and leave their operands alone.
class KVX_API CBigInt {
public:
    static constexpr int kWords = 70;

    CBigInt();
    CBigInt(uint32_t value);

    // The bytes as one big-endian unsigned number (the last byte least significant).
    static CBigInt FromBytes(const unsigned char* bytes, size_t count);
    // Text in a base from 2 to 36: an optional leading "-", digits "0"-"9" and "A"-"Z" (upper case
    // only); characters that are not digits of the base are skipped.
    static CBigInt FromText(const std::string& text, int base);
    // Text in a base from 2 to 36, "-" in front of a negative number.
    std::string ToText(int base = 10) const;

    CBigInt operator+(const CBigInt& other) const;
    CBigInt operator-(const CBigInt& other) const;
    CBigInt operator-() const;
    CBigInt operator*(const CBigInt& other) const;
    // Division truncates toward zero; the remainder takes the sign of the dividend. Division by
    // zero gives the quotient 0 and the dividend as remainder.
    CBigInt operator/(const CBigInt& other) const;
    CBigInt operator%(const CBigInt& other) const;
    static void DivMod(const CBigInt& dividend, const CBigInt& divisor, CBigInt& quotient, CBigInt& remainder);
    // Division of the magnitude by one word: `remainder` receives the magnitude's remainder.
    CBigInt DivWord(uint32_t divisor, uint32_t& remainder) const;
    CBigInt operator<<(int bits) const;
    // Arithmetic shift: a negative number stays negative.
    CBigInt operator>>(int bits) const;

    int Compare(const CBigInt& other) const;
    bool operator==(const CBigInt& other) const { return Compare(other) == 0; }
    bool operator!=(const CBigInt& other) const { return Compare(other) != 0; }
    bool operator<(const CBigInt& other) const { return Compare(other) < 0; }

    // this ^ exponent mod modulus, right-to-left binary exponentiation with the result starting at 1.
    CBigInt ModPow(const CBigInt& exponent, const CBigInt& modulus) const;

    bool IsNegative() const { return (m_words[kWords - 1] & 0x80000000u) != 0; }
    bool IsZero() const { return m_used == 1 && m_words[0] == 0; }
    int WordCount() const { return m_used; }
    uint32_t Word(int index) const { return m_words[index]; }

private:
    void Normalise();
    CBigInt Magnitude() const { return IsNegative() ? -*this : *this; }
    int BitLength() const;
    bool Bit(int index) const { return (m_words[index / 32] >> (index % 32)) & 1u; }

    uint32_t m_words[kWords];
    int m_used;
};

}  // namespace TKVX_TOOLBOX
