#include <random>
#include <string>

#include <gmp.h>
#include <gtest/gtest.h>

#include "CommonKit/AutoLogin.h"
#include "CommonKit/BigInt.h"
#include "CommonKit/EndPoint.h"
#include "CommonKit/RSA.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace {

using TKVX_TOOLBOX::CBigInt;
using TKVX_TOOLBOX::CRSA;

TEST(AutoLoginTest, AesKnownAnswers)
{
    // Computed independently (openssl enc -aes-128-cbc) with the initialisation vector
    // "3b7e1d9a0c54f826".
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*> cases[] = {
        {L"abcdefghijklmnop", L"", L"A870DD3B1CCF7EBD721E46D9365E4F81"},
        {L"abcdefghijklmnop", L"123456789012345", L"8BCB8AE7C7B81303A21742591B2F2D61"},
        {L"abcdefghijklmnop", L"1234567890123456", L"AD7BF8D7B48C37ADE98D01AB438280BA5CB6864204D93862A6273895E11A92C1"},
        {L"abcdefghijklmnop", L"zhangsan###e10adc3949ba59abbe56e057f20f883e",
         L"8C3FBCB62A452497829AD1FEF6C10585DC4E5F0188EBEDAE818D6C74A374035A868B96FC84E46308C71934857E77928D"},
        // Only the first 16 bytes of the key count; text is encrypted as UTF-8.
        {L"0123456789ABCDEFextra", L"张三###密码", L"446EBAA125566B1C0178EBFB3E102B62"},
    };
    for (const auto& [key, plain, expected] : cases) {
        EXPECT_EQ(TKVX_TOOLBOX::MyTavrelAutoLoginAESEncrypt(key, plain), expected) << plain;
    }
    // The same input gives the same token; a short key is refused.
    EXPECT_EQ(TKVX_TOOLBOX::MyTavrelAutoLoginAESEncrypt(L"abcdefghijklmnop", L"x"),
              TKVX_TOOLBOX::MyTavrelAutoLoginAESEncrypt(L"abcdefghijklmnop", L"x"));
    EXPECT_EQ(TKVX_TOOLBOX::MyTavrelAutoLoginAESEncrypt(L"short", L"x"), L"");
}

// GMP as the independent oracle.
class Mpz {
public:
    Mpz() { mpz_init(v); }
    explicit Mpz(const std::string& bytes) : Mpz() { mpz_import(v, bytes.size(), 1, 1, 1, 0, bytes.data()); }
    ~Mpz() { mpz_clear(v); }
    Mpz(const Mpz&) = delete;
    Mpz& operator=(const Mpz&) = delete;
    std::string Text(int base = 10) const
    {
        std::string s(mpz_sizeinbase(v, base) + 2, '\0');
        mpz_get_str(s.data(), -base, v);
        s.resize(s.find('\0'));
        return s;
    }
    mpz_t v;
};

std::string RandomBytes(std::mt19937_64& rng, size_t maxLen)
{
    std::string s(std::uniform_int_distribution<size_t>(1, maxLen)(rng), '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

CBigInt Big(const std::string& bytes)
{
    return CBigInt::FromBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(BigIntTest, ArithmeticAgreesWithGmp)
{
    std::mt19937_64 rng(20261216);
    for (int round = 0; round < 200; ++round) {
        const std::string a = RandomBytes(rng, 130), b = RandomBytes(rng, 130);
        Mpz ga(a), gb(b), r, q;
        const CBigInt x = Big(a), y = Big(b);
        ASSERT_EQ(x.ToText(), ga.Text());
        ASSERT_EQ(x.ToText(16), ga.Text(16));
        ASSERT_EQ(CBigInt::FromText(ga.Text(), 10), x);
        ASSERT_EQ(CBigInt::FromText(ga.Text(36), 36), x);

        mpz_mul(r.v, ga.v, gb.v);
        ASSERT_EQ((x * y).ToText(), r.Text());
        mpz_add(r.v, ga.v, gb.v);
        ASSERT_EQ((x + y).ToText(), r.Text());
        mpz_sub(r.v, ga.v, gb.v);
        ASSERT_EQ((x - y).ToText(), r.Text());
        ASSERT_EQ(CBigInt::FromText(r.Text(), 10), x - y);
        ASSERT_EQ((x - y).IsNegative(), mpz_sgn(r.v) < 0);

        mpz_tdiv_qr(q.v, r.v, ga.v, gb.v);
        CBigInt cq, cr;
        CBigInt::DivMod(x, y, cq, cr);
        ASSERT_EQ(cq.ToText(), q.Text());
        ASSERT_EQ(cr.ToText(), r.Text());
        // Signed division truncates toward zero.
        mpz_neg(r.v, ga.v);
        mpz_tdiv_qr(q.v, r.v, r.v, gb.v);
        ASSERT_EQ(((-x) / y).ToText(), q.Text());
        ASSERT_EQ(((-x) % y).ToText(), r.Text());

        const uint32_t w = static_cast<uint32_t>(rng()) | 1u;
        uint32_t rem = 0;
        ASSERT_EQ(x.DivWord(w, rem).ToText(), (mpz_tdiv_q_ui(q.v, ga.v, w), q.Text()));
        ASSERT_EQ(rem, mpz_tdiv_ui(ga.v, w));

        const int shift = static_cast<int>(rng() % 300);
        mpz_mul_2exp(r.v, ga.v, static_cast<mp_bitcnt_t>(shift));
        ASSERT_EQ((x << shift).ToText(), r.Text());
        mpz_fdiv_q_2exp(r.v, ga.v, static_cast<mp_bitcnt_t>(shift));
        ASSERT_EQ((x >> shift).ToText(), r.Text());

        ASSERT_EQ(x.Compare(y), (mpz_cmp(ga.v, gb.v) > 0) - (mpz_cmp(ga.v, gb.v) < 0));
    }
}

TEST(BigIntTest, ModularPowerAgreesWithGmp)
{
    std::mt19937_64 rng(7);
    for (int round = 0; round < 40; ++round) {
        const std::string base = RandomBytes(rng, 128), exponent = RandomBytes(rng, 8), modulus = RandomBytes(rng, 128);
        Mpz gb(base), ge(exponent), gm(modulus), r;
        if (mpz_cmp_ui(gm.v, 1) <= 0) continue;
        mpz_powm(r.v, gb.v, ge.v, gm.v);
        CBigInt result = Big(base).ModPow(Big(exponent), Big(modulus));
        // The base is not reduced first; with a base below the modulus both agree exactly.
        if (mpz_cmp(gb.v, gm.v) < 0 || mpz_sgn(ge.v) != 0) {
            ASSERT_EQ(result.ToText(), r.Text()) << round;
        }
    }
}

TEST(BigIntTest, TextEdgeCases)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"00123", 10, "123"}, {"1x2", 10, "12"}, {"", 10, "0"},   {"-", 10, "0"},
        {"-42", 10, "-42"},   {"4-2", 10, "42"}, {"ff", 16, "0"}, {"FF", 16, "255"},
        {"1a1", 16, "17"},    {"102", 2, "2"},   {"Z", 36, "35"}, {"-0", 10, "0"},
    };
    for (const auto& [text, base, decimal] : cases) {
        EXPECT_EQ(CBigInt::FromText(text, base).ToText(), decimal) << text;
    }
    EXPECT_EQ(CBigInt(255u).ToText(16), "FF");
    EXPECT_EQ(CBigInt(35u).ToText(36), "Z");
    // A negative result is the two's complement over all 70 words.
    CBigInt minusOne = CBigInt(0u) - CBigInt(1u);
    EXPECT_TRUE(minusOne.IsNegative());
    EXPECT_EQ(minusOne.WordCount(), CBigInt::kWords);
    EXPECT_EQ(minusOne.Word(CBigInt::kWords - 1), 0xFFFFFFFFu);
    EXPECT_EQ(minusOne.ToText(), "-1");
    // Results beyond 2240 bits are cut.
    EXPECT_TRUE((CBigInt(1u) << 2240).IsZero());
    EXPECT_EQ((CBigInt(7u) / CBigInt(0u)).ToText(), "0");
    EXPECT_EQ((CBigInt(7u) % CBigInt(0u)).ToText(), "7");
}

// An RSA key of our own (two 511-bit primes), so blocks can be decrypted here.
struct TestKey {
    TestKey()
    {
        gmp_randstate_t state;
        gmp_randinit_default(state);
        gmp_randseed_ui(state, 1216);
        Mpz p, q, phi, e, g, pm1, qm1;
        mpz_set_ui(e.v, 65537);
        do {
            mpz_urandomb(p.v, state, 511);
            mpz_setbit(p.v, 510);
            mpz_nextprime(p.v, p.v);
            mpz_urandomb(q.v, state, 511);
            mpz_setbit(q.v, 510);
            mpz_nextprime(q.v, q.v);
            mpz_sub_ui(pm1.v, p.v, 1);
            mpz_sub_ui(qm1.v, q.v, 1);
            mpz_mul(phi.v, pm1.v, qm1.v);
            mpz_gcd(g.v, e.v, phi.v);
        } while (mpz_cmp_ui(g.v, 1) != 0);
        mpz_mul(n.v, p.v, q.v);
        mpz_invert(d.v, e.v, phi.v);
        gmp_randclear(state);
    }
    std::string Decrypt(const std::string& block) const
    {
        Mpz c, m;
        mpz_set_str(c.v, block.c_str(), 10);
        mpz_powm(m.v, c.v, d.v, n.v);
        std::string bytes((mpz_sizeinbase(m.v, 2) + 7) / 8, '\0');
        size_t count = 0;
        mpz_export(bytes.data(), &count, 1, 1, 1, 0, m.v);
        bytes.resize(count);
        return bytes;
    }
    Mpz n, d;
};

TEST(RsaTest, BlocksOf308DigitsDecryptToTheChunks)
{
    TestKey key;
    const CRSA rsa(CString(os::text::FromUtf8(key.n.Text())), L"65537");
    ASSERT_TRUE(rsa.IsKeyUsable());
    EXPECT_EQ(rsa.Encrypt(L""), L"");

    const std::string hundred(100, 'k');
    const std::string text = hundred + "z";
    for (const std::string& plain : {hundred, text, std::string("a"), std::string(250, 'q')}) {
        const std::string out = os::text::ToUtf8(rsa.Encrypt(CString(os::text::FromUtf8(plain))));
        const size_t blocks = (plain.size() + 99) / 100;
        ASSERT_EQ(out.size(), blocks * 308) << plain.size();
        for (size_t i = 0; i < blocks; ++i) {
            EXPECT_EQ(key.Decrypt(out.substr(i * 308, 308)), plain.substr(i * 100, 100)) << i;
        }
    }
    // A small residue is padded on the left: 1^e mod N is 1.
    std::string one = os::text::ToUtf8(rsa.Encrypt(CString(L"\x01")));
    EXPECT_EQ(one, std::string(307, '0') + "1");
    // Wide text is encrypted as UTF-8 and ends at a zero.
    EXPECT_EQ(key.Decrypt(os::text::ToUtf8(rsa.Encrypt(L"密钥"))), os::text::ToUtf8(L"密钥"));
    EXPECT_EQ(rsa.Encrypt(CString(L"ab\0cd", 5)), rsa.Encrypt(L"ab"));
}

TEST(RsaTest, UnusableKeysGiveNoText)
{
    for (const wchar_t* modulus : {L"", L"1", L"0", L"12a4", L"-77"}) {
        EXPECT_FALSE(CRSA(modulus, L"65537").IsKeyUsable()) << modulus;
        EXPECT_EQ(CRSA(modulus, L"65537").Encrypt(L"x"), L"");
    }
    EXPECT_FALSE(CRSA(CString(L'9', 309), L"65537").IsKeyUsable());
    EXPECT_TRUE(CRSA(CString(L'9', 308), L"65537").IsKeyUsable());
}

TEST(RsaTest, ModulusComesFromTheSettings)
{
    // The client's settings file in the program folder of the test program's own (EndPointTest.cpp).
    const CString file = TKVX_TOOLBOX::GetINIPath(L"MemberCentre.ini");
    std::remove(os::text::ToUtf8(file).c_str());
    // No modulus configured: no token rather than a wrong one.
    EXPECT_EQ(TKVX_TOOLBOX::MyTavrelAutoLoginRSAEncrypt(L"abcdefghijklmnop"), L"");

    TestKey key;
    ASSERT_TRUE(
        os::WritePrivateProfileString(L"MemberCentre", L"RSAModulus", CString(os::text::FromUtf8(key.n.Text())), file));
    const std::string out = os::text::ToUtf8(TKVX_TOOLBOX::MyTavrelAutoLoginRSAEncrypt(L"abcdefghijklmnop"));
    std::remove(os::text::ToUtf8(file).c_str());
    ASSERT_EQ(out.size(), 308u);
    EXPECT_EQ(key.Decrypt(out), "abcdefghijklmnop");
}

}  // namespace
