#include <gtest/gtest.h>

#include "os/TextCodec.h"

using namespace os::text;

TEST(TextCodec, ChineseRoundTripsThroughEveryEncoding)
{
    const std::wstring text = L"工程量清单 GJ-钢筋 ½";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf16Le(ToUtf16Le(text)), text);
    EXPECT_EQ(FromGbk(ToGbk(L"土建 安装 钢筋 其他")), L"土建 安装 钢筋 其他");
}

TEST(TextCodec, KnownBytes)
{
    EXPECT_EQ(ToGbk(L"中文"), std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(ToUtf8(L"中"), std::string("\xE4\xB8\xAD"));
    EXPECT_EQ(ToUtf16Le(L"ab"), std::string("a\0b\0", 4));
    // Beyond the basic plane: one code point, a surrogate pair on the wire.
    EXPECT_EQ(ToUtf16Le(L"\U0001F600"), std::string("\x3D\xD8\x00\xDE", 4));
    EXPECT_EQ(Utf16Length(L"a\U0001F600"), 3u);
    EXPECT_EQ(FromUtf16Le(std::string("\x3D\xD8\x00\xDE", 4)), L"\U0001F600");
}

TEST(TextCodec, Utf16LeAppendsAndReplacesWhatIsNoCharacter)
{
    // A lone surrogate and a value beyond U+10FFFF are one U+FFFD unit each.
    const std::wstring text{L'a', static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), L'\U0001F600'};
    std::string out = "x";
    AppendUtf16Le(out, text);
    EXPECT_EQ(out, std::string("xa\0\xFD\xFF\xFD\xFF\x3D\xD8\x00\xDE", 11));
    EXPECT_EQ(Utf16Length(text), 5u);
}

TEST(TextCodec, Utf16LeWrittenWholeOrToTheFirstNul)
{
    // NUL and the characters about the common range's ends take the longer way through the writer.
    const struct {
        std::wstring text;
        std::string whole, toNul;
    } cases[] = {
        {L"", "", ""},
        {L"a\uD7FF\uE000", std::string("a\0\xFF\xD7\x00\xE0", 6), std::string("a\0\xFF\xD7\x00\xE0", 6)},
        {std::wstring(L"\0", 1), std::string("\0\0", 2), ""},
        {std::wstring(L"ab\0c", 4), std::string("a\0b\0\0\0c\0", 8), std::string("a\0b\0", 4)},
        {std::wstring(L"\U0001F600\0\0", 3), std::string("\x3D\xD8\x00\xDE\0\0\0\0", 8),
         std::string("\x3D\xD8\x00\xDE", 4)},
    };
    for (const auto& c : cases) {
        std::string out(4 * c.text.size(), '\x55');
        EXPECT_EQ(std::string(out.data(), WriteUtf16Le(out.data(), c.text)), c.whole);
        EXPECT_EQ(std::string(out.data(), WriteUtf16LeToNul(out.data(), c.text)), c.toNul);
    }
}

TEST(TextCodec, JsonStringsEscapeQuotesBackslashesAndControlsOnly)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {std::string("\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"轴网/\x7f", "\"轴网/\x7f\""},  // UTF-8, the slash and DEL as they are
    };
    for (const auto& c : cases) {
        std::string out = "x";
        os::text::AppendJsonString(out, c.in);
        EXPECT_EQ("x" + c.out, out) << c.in;
    }
}

TEST(TextCodec, EmptyText)
{
    EXPECT_EQ(ToUtf8(L""), "");
    EXPECT_EQ(FromUtf8(""), L"");
    EXPECT_EQ(ToGbk(L""), "");
    EXPECT_EQ(FromGbk(""), L"");
    EXPECT_EQ(ToUtf16Le(L""), "");
    EXPECT_EQ(FromUtf16Le(""), L"");
}

TEST(TextCodec, InvalidInputIsReplacedNotFatal)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring utf8;
    } cases[] = {
        {"lone continuation",
         "a\x80"
         "b",
         L"a\uFFFDb"},
        {"truncated tail", "a\xE4\xB8", L"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", L"\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.bytes), c.utf8) << c.name;
        EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.name;
        // Within and after ASCII runs of every length around the sixteen bytes taken a step.
        for (const std::size_t run : {15u, 16u, 17u, 31u, 32u})
            EXPECT_FALSE(IsValidUtf8(std::string(run, 'a') + c.bytes + std::string(run, 'b'))) << c.name << run;
    }
    EXPECT_TRUE(IsValidUtf8("\xE4\xB8\xAD"));
    for (const std::size_t run : {14u, 15u, 16u, 17u, 33u})
        EXPECT_TRUE(IsValidUtf8(std::string(run, 'a') + "\xE4\xB8\xAD" + std::string(run, 'b') + "\xEF\xBF\xBD"))
            << run;

    // GBK: a lead byte without its trail, and a trail that does not exist.
    EXPECT_EQ(FromGbk("a\xD6"), L"a\uFFFD");
    EXPECT_EQ(FromGbk("\xD6\xD0\xFF"), L"中\uFFFD");
    // A character GBK cannot hold becomes '?'.
    EXPECT_EQ(ToGbk(L"a\U0001F600b"), "a?b");
    // Odd byte count and unpaired surrogates in UTF-16.
    EXPECT_EQ(FromUtf16Le(std::string("a\0b", 3)), L"a\uFFFD");
    EXPECT_EQ(FromUtf16Le(std::string("\x00\xD8"
                                      "a\0",
                                      4)),
              L"\uFFFDa");
}

// ASCII runs of a mixed text are copied and the rest goes through iconv piece by piece: the bytes
// are those of its characters one after the other, however the runs fall.
TEST(TextCodec, GbkOfMixedTextIsItsCharactersBytes)
{
    const std::wstring digest = L"0123456789abcdef0123456789abcdef";
    const std::wstring texts[] = {
        digest + L"$项目12$" + digest,            // long runs around a name
        L"中a文bc上1234567下12345678上",          // short runs stay with the others; one of eight is copied
        L"项目" + digest,                         // a long run at the end
        digest + L"\U0001F600" + digest + L"中",  // a character GBK lacks between long runs
        std::wstring{L'a', static_cast<wchar_t>(0xD800), L'中', L'b'},  // no character
        L"12$中",                                                       // a short run at the start
    };
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(ToUtf8(text));
        std::string expected;
        for (wchar_t c : text) expected += ToGbk(std::wstring(1, c));
        EXPECT_EQ(ToGbk(text), expected);
    }
    EXPECT_EQ(ToGbk(L"abcdefgh中abcdefgh"),
              "abcdefgh\xD6\xD0"
              "abcdefgh");
}

// Texts are decoded in two ways by their length; both give the same characters, into a new
// string or over one that held a longer text.
TEST(TextCodec, Utf8DecodesAlikeAtEveryLength)
{
    // 96 pieces are 256 bytes.
    for (std::size_t pieces : {0u, 1u, 2u, 95u, 96u, 97u, 200u}) {
        std::string bytes;
        std::wstring expected;
        for (std::size_t i = 0; i < pieces; ++i) {
            bytes += i % 3 ? "\xE4\xB8\xAD" : "a\x80";  // "中", or "a" and a lone continuation byte
            expected += i % 3 ? L"中" : L"a\uFFFD";
        }
        for (const std::string& text : {bytes, "ascii head " + bytes}) {
            const std::wstring want = text == bytes ? expected : L"ascii head " + expected;
            EXPECT_EQ(FromUtf8(text), want) << text.size();
            std::wstring over(1000, L'x');
            FromUtf8(text, over);
            EXPECT_EQ(over, want) << text.size();
        }
    }
}

// Runs of ASCII go sixteen bytes a step and the characters between them one at a time: a text
// decodes as its pieces do one by one, wherever the other characters fall in a step.
TEST(TextCodec, Utf8DecodesAsItsPiecesWhereverTheyFall)
{
    const std::string others[] = {
        "\xE4\xB8\xAD",      // a Chinese character
        "\xC3\xA9",          // two bytes
        "\xF0\x9F\x98\x80",  // beyond the basic plane
        "\xE4\xB8",          // cut short
        "\x80",              // a lone continuation byte
        "\xC0\xAF",          // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xFF",              // no lead
    };
    const std::string ascii = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
    for (std::size_t run = 0; run <= 33; ++run) {
        for (const std::string& other : others) {
            const std::string head = ascii.substr(0, run), tail = ascii.substr(run % 7, 17);
            const std::string text = head + other + other + "~" + other + tail;
            const std::wstring want =
                FromUtf8(head) + FromUtf8(other) + FromUtf8(other) + L"~" + FromUtf8(other) + FromUtf8(tail);
            EXPECT_EQ(FromUtf8(text), want) << run << " " << text;
            std::wstring over(300, L'x');
            FromUtf8(text, over);
            EXPECT_EQ(over, want) << run << " " << text;
        }
    }
}

TEST(TextCodec, NamedEncodings)
{
    std::string bytes;
    ASSERT_TRUE(Encode(L"中文", "GB2312", bytes));
    EXPECT_EQ(bytes, std::string("\xD6\xD0\xCE\xC4"));
    std::wstring back;
    ASSERT_TRUE(Decode(bytes, "GB2312", back));
    EXPECT_EQ(back, L"中文");
    EXPECT_FALSE(Encode(L"x", "NO-SUCH-ENCODING", bytes));
}

TEST(TextCodec, WireTextsComeBackAsSent)
{
    // What the SOAP contexts make of the bytes a peer sent: each byte above ASCII becomes the
    // Latin-1 character of its value; a character reference arrives as its character.
    const auto asRead = [](const std::string& bytes) {
        std::wstring wide;
        for (char c : bytes) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        return ToUtf8(wide);
    };
    // 住宅 (D7A1 D5AC), 学校 and 医院 are GBK bytes that also read as UTF-8; C2A1 C2A1 reads as
    // two Latin-1 characters; 馈 (C0A1), 洹 (E4A1) and 稹 (F0A1) start what reads as UTF-8 sequences
    // that would swallow the bytes after them.
    const std::wstring texts[] = {L"住宅",    L"学校",      L"医院",        L"张三",  L"隆隆",
                                  L"馈洹稹<", L"A住宅-01 ", L"x学校y医院z", L"plain", L""};
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(ToUtf8(text));
        EXPECT_EQ(FromWireAnsi(asRead(ToGbk(text))), text);
        EXPECT_EQ(FromWireUtf8(asRead(ToUtf8(text))), text);
        EXPECT_EQ(WireBytes(asRead(ToGbk(text))), ToGbk(text));  // the bytes themselves, in any code page
    }
    // A reference names a character, not a byte: it stays that character in either code page.
    EXPECT_EQ(FromWireAnsi(asRead(ToGbk(L"住")) + ToUtf8(L"中")), L"住中");
    EXPECT_EQ(FromWireUtf8(asRead(ToUtf8(L"住")) + ToUtf8(L"中")), L"住中");
    EXPECT_EQ(WireBytes(asRead(ToGbk(L"住")) + ToUtf8(L"中")), ToGbk(L"住") + ToUtf8(L"中"));
}
