/*
 * Checks the wide-text helpers and the encoders and decoders that store result lists as
 * separator-delimited text. Fixed cases pin the format first; later tests compare a fast path with
 * a slower reference, such as the in-place walk with the copying split, or the UTF-8 overloads
 * with the wide ones. Lists nest by using a different separator at each level, so much of the
 * input puts separator characters inside names or at the ends of texts. The database version is
 * shared state that decoding depends on, so tests that change it do so through a scope object that
 * restores it.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/ListText.h"
#include "formula/WStrHelpers.h"
#include "os/TextCodec.h"

namespace {

// Sets the database version for one test and puts the former one back.
class DbVersionScope {
public:
    // The initialiser of old_ runs before the body, so the former version is read before it is
    // overwritten. The destructor also runs when an ASSERT leaves the test early, so later tests
    // do not inherit the version.
    explicit DbVersionScope(int v) : old_(CurrentDbVersion()) { SetCurrentDbVersion(v); }
    ~DbVersionScope() { SetCurrentDbVersion(old_); }

private:
    int old_;
};

// Starts from a fresh vector for each call, so an expectation sees only the pieces of that one
// text.
std::vector<CString> Split(const CString& text, const CString& sep)
{
    std::vector<CString> out;
    SplitWStr(text, out, sep);
    return out;
}

}  // namespace

TEST(WStrHelpers, Cases)
{
    EXPECT_EQ(Split(L"a~~b", L"~~"), (std::vector<CString>{L"a", L"b"}));
    // One separator at the end adds no empty piece, while two in a row in the middle do. An empty
    // text still gives one piece, the empty one.
    EXPECT_EQ(Split(L"a~~b~~", L"~~"), (std::vector<CString>{L"a", L"b"}));
    EXPECT_EQ(Split(L"a~~~~b", L"~~"), (std::vector<CString>{L"a", L"", L"b"}));
    EXPECT_EQ(Split(L"", L"~~"), (std::vector<CString>{L""}));
    // The vector is reused across three calls to show what each adds: the empty text returns false
    // and adds nothing, "," adds one empty piece, and "a,b" adds two.
    std::vector<CString> byChar{L"kept"};
    EXPECT_FALSE(SplitWStrByChar(L"", byChar, L','));
    EXPECT_TRUE(SplitWStrByChar(L",", byChar, L','));
    EXPECT_TRUE(SplitWStrByChar(L"a,b", byChar, L','));
    EXPECT_EQ(byChar, (std::vector<CString>{L"kept", L"", L"a", L"b"}));  // appended to

    // The replacement contains the searched text, so the search must go on behind what it
    // inserted. "aXa" has two matches and becomes "aaXaa"; looking at the inserted "aa" again
    // would never end.
    CString text = L"aXa";
    EXPECT_EQ(WStrReplaceAll(text, L"a", L"aa"), 2);
    EXPECT_EQ(text, L"aaXaa");
    CString empty;
    EXPECT_EQ(WStrReplaceAll(empty, L"a", L"b"), 0);

    // Joining overwrites the target and puts the separator behind the last element too. An empty
    // list therefore leaves an empty text, not the old one.
    CString joined = L"old";
    JoinWStrings({L"1", L"2"}, joined, L',');
    EXPECT_EQ(joined, L"1,2,");
    JoinWStrings({}, joined, L',');
    EXPECT_EQ(joined, L"");

    // The second argument is a set of characters, not a prefix: "+-+" goes although it is no
    // repeat of "+-", and trimming stops at "1", so the later "-" stays.
    CString trim = L"+-+1[a]-2";
    TrimLeadingChars(trim, L"+-");
    EXPECT_EQ(trim, L"1[a]-2");
    CString lines = L"x\r\ny\r\n\r\n";
    TrimTrailingChars(lines, L"\r\n");
    EXPECT_EQ(lines, L"x\r\ny");
    // Only spaces count as blanks here. The last space goes, and the tab in front of it stops the
    // trimming.
    CString blanks = L"  a\t ";
    TrimLeadingBlanks(blanks);
    TrimTrailingBlanks(blanks);
    EXPECT_EQ(blanks, L"a\t");

    CString formatted;
    FormatWStr(formatted, L"%g", 1234567.0);
    // %g keeps six significant digits, and the exponent is expected with three digits. A C library
    // that writes two would give "e+06", so the formatter cannot simply pass on what such a
    // library returns.
    EXPECT_EQ(formatted, L"1.23457e+006");
    // A zero character ends the text, so the result is empty and not a text of length one. A null
    // format also gives an empty text and replaces the former content.
    FormatWStr(formatted, L"%c", 0);
    EXPECT_EQ(formatted, L"");
    FormatWStr(formatted, nullptr);
    EXPECT_EQ(formatted, L"");

    EXPECT_EQ(WStrLeft(L"abc", 2), L"ab");
    EXPECT_EQ(WStrLeft(L"abc", 5), L"abc");
    EXPECT_EQ(WStrRight(L"abc", 2), L"bc");
    EXPECT_TRUE(WStrEquals(L"墙", L"墙"));
    EXPECT_FALSE(WStrEquals(L"A", L"a"));
    EXPECT_EQ(AnsiToWStr("\xc7\xbd"), L"墙");

    // Both readers skip leading blanks, accept a sign, ignore what follows the number and give 0
    // without digits. They part at "1e3": the integer reader stops at "e" and gives 1, the real
    // one takes the exponent and gives 1000.
    const struct {
        const wchar_t* text;
        int i;
        double d;
    } numbers[] = {{L"", 0, 0},       {L"12", 12, 12}, {L" -7x", -7, -7},
                   {L"+3.5", 3, 3.5}, {L"abc", 0, 0},  {L"1e3", 1, 1000}};
    for (const auto& n : numbers) {
        EXPECT_EQ(ReadWInt(n.text), n.i) << os::text::ToUtf8(n.text);
        EXPECT_DOUBLE_EQ(ReadWReal(n.text), n.d);
    }
}

// The lists' decimals read exactly as from_chars reads them (a short cut takes the plain ones).
TEST(ListText, RealsReadAsFromChars)
{
    // Hand-picked forms around the limits of a short cut: a negative zero, digits missing on one
    // side of the point, a second point, 15 against 16 digits, exponents and many leading zeros.
    std::vector<std::string> texts = {
        "0.000000",         "-0.000000", "5.",        "12.5.3",           "-.5",   ".5",      "123456789012345",
        "1234567890123456", "0.1",       "-2.675000", "999999999.999999", "1.5e3", "7.25E-2", "00000000000000001.5"};
    // Adds numbers with six decimals, the form the encoders write, from -50000 up to about 52.7
    // million. The small k * 1e-7 term varies the last decimals.
    for (int k = 0; k < 20000; ++k) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.6f", (k * 7919.123457) / 3.0 - 50000.0 + k * 1e-7);
        texts.emplace_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const double got = ReadWReal(CString(text.begin(), text.end()));
        // Compares the bytes because == takes -0.0 and 0.0 as equal and would hide a lost sign.
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof(got)), 0) << text << ": " << got << " against " << expected;
    }
}

TEST(ListText, ElementCases)
{
    ResultItem item;
    EXPECT_TRUE(DecodeElement(L"3~~a~~b", item));  // the splitter's extra piece makes the value
    EXPECT_EQ(item.Kind, 3);
    EXPECT_EQ(item.Name, L"a");
    EXPECT_EQ(item.Expression, L"b");
    EXPECT_EQ(item.Value, 0);
    // Two fields and the extra piece make three, one too few for this element, so decoding reports
    // failure.
    EXPECT_FALSE(DecodeElement(L"3~~a", item));
    EXPECT_EQ(EncodeElement(ResultItem{2, L"n", L"1+2", 3.5}), L"2~~n~~1+2~~3.500000");

    // The text holds Second in front of First, unlike the order of the members. Encoder and
    // decoder must keep the same swap, or stored lists would come back with the two exchanged.
    RelativeItem rel{7, L"F", L"S", L"T", L"U"};
    EXPECT_EQ(EncodeList(std::vector<RelativeItem>{rel}), L"7~~S~~F~~T~~U@@");
    std::vector<RelativeItem> rels;
    DecodeList(L"7~~S~~F~~T~~U@@", rels);
    ASSERT_EQ(rels.size(), 1u);
    EXPECT_EQ(rels[0].First, L"F");
    EXPECT_EQ(rels[0].Second, L"S");
    EXPECT_EQ(rels[0].Fourth, L"U");

    // The list starts with one element to show that decoding replaces the content, even when the
    // text holds no element.
    std::vector<ParamItem> params{{L"x", L"y", L"z"}};
    DecodeList(L"", params);
    EXPECT_TRUE(params.empty());
    DecodeList(L"@@", params);
    EXPECT_TRUE(params.empty());
    // The pieces are "", "a~~b~~c", "", "d" and "e~~f~~g". A piece that fails to decode is left
    // out without ending the list, so the last one lands at index 1.
    DecodeList(L"@@a~~b~~c@@@@d@@e~~f~~g@@", params);  // empty pieces skipped; "d" decodes with too few fields
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[1].Part3, L"g");

    AttrIdentity id{L"a", L"b", L"c", 4};
    AttrIdentity back;
    EXPECT_TRUE(DecodeElement(EncodeElement(id), back));
    EXPECT_TRUE(back == id);
    EXPECT_TRUE((AttrIdentity{L"a", L"b", L"c", 3}) < id);
    // An element must not order before itself; sorting and ordered containers rely on this.
    EXPECT_FALSE(id < id);
    // Texts order by UTF-16 code units: a character above U+FFFF before one in U+E000..U+FFFF.
    EXPECT_TRUE((AttrIdentity{L"\U00010000", L"b", L"c", 4}) < (AttrIdentity{L"\uE000", L"a", L"a", 0}));
    // U+10000 is the pair D800 DC00 in UTF-16, and D800 is below E000. Comparing 32-bit wchar_t
    // values directly would give the opposite order. The fields behind the tested one point the
    // other way, so only the tested field can make the result true.
    EXPECT_TRUE((AttrIdentity{L"a", L"\U00010000", L"c", 4}) < (AttrIdentity{L"a", L"\uE000", L"a", 0}));
    EXPECT_TRUE((AttrIdentity{L"a", L"b", L"\U00010000", 4}) < (AttrIdentity{L"a", L"b", L"\uE000", 0}));
    AddInfoItem info;
    EXPECT_TRUE(DecodeElement(L"5", info));  // two pieces with the extra one
    EXPECT_EQ(info.Type, 5);
}

TEST(ListText, AdjustItemsRoundTrip)
{
    AdjustItem item{
        3, 4, 1.25, L"扣", {{L"g1", {{L"a", L"b", 1}, {L"c", L"d", 2}}}, {L"g2", {{L"e", L"f", 3}, {L"g", L"h", 4}}}}};
    // Each level has its own separator: "%%" between the item's fields, "$$" behind a group's
    // name, "~~" between a part's fields, "__" behind each part and "//" behind each group.
    CString text = EncodeElement(item);
    EXPECT_EQ(text,
              L"3%%4%%1.250000%%扣%%g1$$a~~b~~1.000000__c~~d~~2.000000__//g2$$e~~f~~3.000000__g~~h~~4.000000__//");
    AdjustItem back;
    ASSERT_TRUE(DecodeElement(text, back));
    ASSERT_EQ(back.Groups.size(), 2u);
    EXPECT_EQ(back.Groups[1].Name, L"g2");
    ASSERT_EQ(back.Groups[1].Parts.size(), 2u);
    EXPECT_EQ(back.Groups[1].Parts[1].Detail, L"h");
    EXPECT_EQ(back.Groups[1].Parts[1].Value, 4);
    EXPECT_FALSE(DecodeElement(L"3%%4%%1", back));

    // With version 1 the last field has no groups: each "//" ends a part, and the parts are
    // gathered in a single group without a name. The version stays set until the test ends.
    DbVersionScope v1(1);
    AdjustItem old;
    ASSERT_TRUE(DecodeElement(L"1%%2%%0%%t%%a~~b~~1.0//c~~d~~2.0//e~~f~~3.0//", old));
    ASSERT_EQ(old.Groups.size(), 1u);
    EXPECT_EQ(old.Groups[0].Name, L"");
    ASSERT_EQ(old.Groups[0].Parts.size(), 3u);
    EXPECT_EQ(old.Groups[0].Parts[2].Name, L"e");
    EXPECT_EQ(old.Groups[0].Parts[2].Value, 3);
}

TEST(ListText, Categories)
{
    // "0" in front of "$$" means a list of pairs; other texts, the empty one included, are read as
    // a single text. For "9~~p~~q" version 5 takes the first two fields, 9 and p, while version 4
    // skips the first and takes p and q. With "9~~p" version 4 finds an empty second text.
    const struct {
        int version;
        const wchar_t* text;
        bool single;
        const wchar_t* singleText;
        std::vector<std::pair<CString, CString>> pairs;
    } cases[] = {
        {5, L"0$$", false, L"", {}},
        {5, L"abc$$x", true, L"x", {}},
        {5, L"", true, L"", {}},
        {5, L"0$$9~~p~~q@@", false, L"", {{L"9", L"p"}}},
        {4, L"0$$9~~p~~q@@", false, L"", {{L"p", L"q"}}},
        {4, L"0$$9~~p@@", false, L"", {{L"p", L""}}},
    };
    for (const auto& c : cases) {
        DbVersionScope v(c.version);
        ResultRow r;
        // Must be set before decoding, as the flag selects the bill form of the category; a row
        // without it uses the three-field norm form, as the end of this test shows.
        r.IsQD = true;
        DecodeCategory(c.text, r);
        EXPECT_EQ(r.Category.Single, c.single) << os::text::ToUtf8(c.text);
        EXPECT_EQ(r.Category.Text, c.singleText);
        std::vector<std::pair<CString, CString>> pairs;
        for (const auto& p : r.Category.Pairs) pairs.emplace_back(p.First, p.Second);
        EXPECT_EQ(pairs, c.pairs) << os::text::ToUtf8(c.text) << " version " << c.version;
    }
    ResultRow bill;
    bill.IsQD = true;
    bill.Category.Pairs = {{L"p", L"q"}};
    EXPECT_EQ(EncodeCategory(bill), L"0$$p~~q@@");
    // The pairs are still filled at this point. Single decides alone what is written, so they do
    // not appear in the text.
    bill.Category.Single = true;
    bill.Category.Text = L"t";
    EXPECT_EQ(EncodeCategory(bill), L"1$$t");
    ResultRow norm;
    norm.NormCategory = {{L"材质", L"混凝土", L"C30"}};
    EXPECT_EQ(EncodeCategory(norm), L"材质~~混凝土~~C30@@");
}

TEST(ListText, UserEditResultAndDefaults)
{
    // Separators stand only between these texts, with none behind the last. Index 2 has two
    // separators in front of it, and seven more lead to index 9.
    std::array<CString, kUserEditTexts> texts;
    texts[2] = L"5";
    texts[9] = L"1+4";
    CString text = EncodeUserEditResult(texts);
    EXPECT_EQ(text, L"~~~~5~~~~~~~~~~~~~~1+4");
    std::array<CString, kUserEditTexts> back;
    // Decoding must overwrite a slot whose piece is empty, or the old text would survive.
    back[0] = L"stale";
    DecodeUserEditResult(text, back);
    EXPECT_EQ(back, texts);
    // A text with too few pieces clears the whole array; "a" and "b" are not kept as a partial
    // result.
    DecodeUserEditResult(L"a~~b", back);
    EXPECT_EQ(back, (std::array<CString, kUserEditTexts>{}));

    ResultRow r;
    EXPECT_EQ(r.MutiType, 1);
    EXPECT_EQ(r.QdListIndex, -1);
    EngRow e;
    EXPECT_EQ(e.QDCode, L"0");
    EXPECT_EQ(e.DECode, L"0");
    EXPECT_EQ(ComponentRow().CompType, -1);
    EXPECT_EQ(AttrRow().SubCompType, -1);
    EXPECT_EQ(AttrRecordRow().ItemType, -1);
}

// The decoders walk the split's pieces in place; they are the pieces the copying split gives,
// also where the text's tail and the appended separator read as one ("a~" + "~~").
TEST(ListText, PiecesInPlaceAreTheSplitsPieces)
{
    // Separators that overlap themselves are the hard cases: "xab" followed by "aba" reads
    // "xababa", where "aba" starts at place 1, inside the text, as well as at place 3.
    const struct {
        const wchar_t* text;
        const wchar_t* separator;
    } cases[] = {
        {L"", L"~~"},
        {L"a", L"~~"},
        {L"a~~b", L"~~"},
        {L"a~~b~~", L"~~"},
        {L"a~", L"~~"},
        {L"a~~b~", L"~~"},
        {L"~", L"~~"},
        {L"~~~", L"~~"},
        {L"a~~~~b", L"~~"},
        {L"x@@y@", L"@@"},
        {L"abab", L"aba"},
        {L"xab", L"aba"},
        {L"xa", L"aba"},
        {L"xaab", L"aab"},
        {L"a,b", L","},
        {L"a,b,", L","},
        {L"工程$$1", L"$$"},
        {L"1%%2%%3%", L"%%"},
        {L"q", L""},
        // Longer texts, searched four places a step: separators across and at the ends of a step.
        {L"abcdefgh~~ijklmnop~~q", L"~~"},
        {L"abcdefg~~", L"~~"},
        {L"abc~~def~~", L"~~"},
        {L"~a~a~a~a~a~a~~", L"~~"},
        {L"~~~~~~~~~", L"~~"},
        {L"工程名称@@第二层@@x", L"@@"},
        {L"abcdefghi~", L"~~"},
    };
    for (const auto& c : cases) {
        std::vector<CString> inPlace;
        ForEachListPiece(c.text, c.separator, [&inPlace](std::wstring_view piece) { inPlace.emplace_back(piece); });
        std::vector<CString> copied = SplitListText(c.text, c.separator);
        // The in-place walk does not report the extra piece, so it is removed before comparing.
        // The check matters because pop_back on an empty vector is undefined.
        if (!copied.empty()) copied.pop_back();  // the extra empty piece
        EXPECT_EQ(inPlace, copied) << os::text::ToUtf8(c.text) << " by " << os::text::ToUtf8(c.separator);
    }
}

// The UTF-8 bytes are cut sixteen places a step and the last places in the block that ends with
// the text: texts of every length from none to three blocks, of the separator's character, another
// and a character of three bytes in turn, give the pieces of the wide split.
TEST(ListText, Utf8PiecesAreTheWideSplitsPieces)
{
    // Half of the entries are "~", so separators and longer runs come up often. The three-byte
    // character shifts what follows against the block borders and can carry a text up to two bytes
    // past the wanted length.
    const std::string letters[] = {"~", "a", "中", "~", "~", "b"};
    // A fixed seed gives the same texts on each run, so a failure can be repeated. The unsigned
    // product wraps by definition, and the upper bits are used because the low bits of such a
    // generator repeat after few steps.
    unsigned seed = 12345;
    for (std::size_t length = 0; length <= 50; ++length) {
        for (int round = 0; round < 40; ++round) {
            std::string text;
            while (text.size() < length) {
                seed = seed * 1103515245u + 12345u;
                text += letters[(seed >> 16) % 6];
            }
            // "~~" can overlap itself within a run and "~a" cannot, so both kinds of match are
            // covered.
            for (const char* separator : {"~~", "~a"}) {
                std::vector<CString> pieces;
                ForEachListPiece(std::string_view(text), std::string_view(separator),
                                 [&pieces](std::string_view piece) { pieces.push_back(os::text::FromUtf8(piece)); });
                std::vector<CString> split = SplitListText(os::text::FromUtf8(text), os::text::FromUtf8(separator));
                if (!split.empty()) split.pop_back();  // the extra empty piece
                EXPECT_EQ(pieces, split) << text << " by " << separator;
            }
        }
    }
}

// A group's parts are cut at "__" as if every "__" were first made "@@": texts holding "@" or
// ending in a run of "_" keep the pieces that replacement gives.
TEST(ListText, NestedPartsAsReplaced)
{
    // In a run of "_" the first two make the separator. "1___b" therefore ends a part at 1 and
    // names the next one "_b", while "_@_" holds no separator at all.
    const wchar_t* texts[] = {
        L"g$$a~~d~~1.5__b~~e~~2__",  L"g$$a~~d~~1.5__b~~e~~2",       L"g$$a~~d~~1.5__b~~e~~2_",
        L"g$$a~~d~~1.5__b~~e~~2___", L"g$$a~~d~~1.5____b~~e~~2____", L"g$$a@~~d~~1__b~~e~~2__",
        L"g$$a~~d@~~1_@_b~~e~~2",    L"g$$_a~~d~~1___b~~e~~3",
    };
    for (const wchar_t* text : texts) {
        AdjustGroup group;
        ASSERT_TRUE(DecodeElement(text, group)) << os::text::ToUtf8(text);
        // Drops "g$$", which starts each of these texts, so that the replacement works on the part
        // list alone.
        CString nested = CString(text).substr(3);
        WStrReplaceAll(nested, L"__", L"@@");
        std::vector<AdjustPart> parts;
        DecodeList(nested, parts);
        ASSERT_EQ(group.Parts.size(), parts.size()) << os::text::ToUtf8(text);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_EQ(group.Parts[i].Name, parts[i].Name) << os::text::ToUtf8(text);
            EXPECT_EQ(group.Parts[i].Detail, parts[i].Detail) << os::text::ToUtf8(text);
            EXPECT_EQ(group.Parts[i].Value, parts[i].Value) << os::text::ToUtf8(text);
        }
    }
}

// Nested lists are written with their "@@" turned into "__" and "//": "@" in a name or text,
// runs of it and the turned separators next to it come out as a replace-all of the nested list's
// own text gives them, and the text in front of the list is left as it is.
TEST(ListText, NestedEncodingTurnsOnlyTheListsOwnText)
{
    auto replaced = [](CString text, const wchar_t* to) {
        WStrReplaceAll(text, L"@@", to);
        return text;
    };
    const wchar_t* names[] = {L"a", L"a@@b", L"@", L"@@@", L"x@", L"@y", L"__@", L"//@@//"};
    for (const wchar_t* name : names) {
        // The second part's name starts with "@", so it touches the separator in front of it:
        // "1.000000@@" and "@a" give a run of three, which must become "__@a" and not "@__a".
        const AdjustPart p1{name, L"d@", 1}, p2{L"@" + CString(name), name, 2};
        const AdjustGroup g1{name, {p1, p2}}, g2{L"g@", {p2}};
        const AdjustItem item{3, 4, 1.5, CString(name) + L"@@", {g1, g2}};
        // Builds the expected text the slow way. The group's name stays outside the "__"
        // replacement, but the step for the whole item runs over names too: a group named "a@@b"
        // keeps that name when encoded alone and becomes "a//b" inside an item.
        auto group = [&](const AdjustGroup& g) {
            CString parts;
            for (const auto& p : g.Parts) parts += EncodeElement(p) + L"@@";
            return g.Name + L"$$" + replaced(parts, L"__");
        };
        const CString groups = replaced(group(g1) + L"@@" + group(g2) + L"@@", L"//");
        EXPECT_EQ(EncodeElement(g1), group(g1)) << os::text::ToUtf8(name);
        EXPECT_EQ(EncodeElement(item), L"3%%4%%1.500000%%" + item.Text + L"%%" + groups) << os::text::ToUtf8(name);
        EXPECT_EQ(EncodeList(std::vector<AdjustItem>{item, item}),
                  EncodeElement(item) + L"@@" + EncodeElement(item) + L"@@");
    }
}

// The save writes its list texts as UTF-8 where they are made: the bytes of the wide text, for
// every kind of list, with texts that hold separators, non-ASCII and what is no character.
TEST(ListText, Utf8FormIsTheWideFormsBytes)
{
    // The last entry is half of a surrogate pair. No character corresponds to it, yet both ways of
    // writing must produce the same bytes.
    const CString names[] = {
        L"", L"a", L"a@@b", L"@", L"@@@", L"x@", L"__@", L"//@@//", L"砼等级", L"中@@文", CString(1, wchar_t(0xD800))};
    for (const CString& name : names) {
        auto same = [&name](const auto& list) {
            Utf8Text utf8;
            utf8.bytes = "kept ";  // appended to what is there
            AppendList(utf8, list);
            EXPECT_EQ(utf8.bytes, "kept " + os::text::ToUtf8(EncodeList(list))) << os::text::ToUtf8(name);
        };
        same(std::vector<ResultItem>{{-3, name, L"0.2*" + name, -0.0625}, {0, L"长度", name, 1e9 + 0.5}});
        same(std::vector<RelativeItem>{{5, name, L"1F", name, L""}});
        same(std::vector<AddInfoItem>{{1, name}});
        same(std::vector<AttrIdentity>{{name, L"属性", L"0", -7}});
        same(std::vector<ParamItem>{{L"", name, L"C30"}});
        const AdjustPart part{name, L"d@", 2.1};
        same(std::vector<AdjustItem>{{3, -1, 0.06, name, {{name, {part, part}}, {L"g", {part}}}}});
        ResultRow row;
        row.UserEditResult[2] = name;
        row.IsQD = true;
        row.Category = {false, L"", {{name, L"砼"}}};
        Utf8Text utf8;
        AppendCategory(utf8, row);
        EXPECT_EQ(utf8.bytes, os::text::ToUtf8(EncodeCategory(row)));
        // The append functions keep what is already there, so the category's bytes have to go
        // first.
        utf8.clear();
        AppendUserEditResult(utf8, row.UserEditResult);
        EXPECT_EQ(utf8.bytes, os::text::ToUtf8(EncodeUserEditResult(row.UserEditResult)));
    }
}

// A load decodes its list columns from their UTF-8 bytes: the same elements as from the wide text,
// for every kind of list, with separators across and at the ends of the sixteen-byte steps, texts
// that are no characters and numbers after blanks.
TEST(ListText, Utf8TextsDecodeAsTheirWideText)
{
    // "\xE4\xB8" is a three-byte character cut short and "\x80" a continuation byte without a
    // start. The literal before "3" is split because a hex escape takes in all hex digits that
    // follow, so "\x803" would be read as one escape. The entry ending in "g" has 17 bytes, one
    // more than a step.
    const std::string fields[] = {"",
                                  "a",
                                  "砼等级",
                                  "\xE4\xB8",
                                  "\x80~",
                                  "a~",
                                  "~",
                                  "@",
                                  "x@@",
                                  "_",
                                  "__@",
                                  "/",
                                  " 7.5",
                                  "\xE3\x80\x80"
                                  "3",
                                  "+2.25x",
                                  "-1e3中",
                                  "0123456789abcdefg",
                                  "中文中文中文中文中文中文"};
    std::vector<std::string> texts;
    for (const std::string& a : fields)
        for (const std::string& b : {std::string("1"), std::string("名称"), std::string("0123456789abcdef")}) {
            texts.push_back(a + "~~" + b + "~~" + a + "~~" + b + "@@" + b + "~~" + a + "~~1.5~~" + a + "@@");
            texts.push_back("3%%-1%%" + a + "%%" + b + "%%g$$" + a + "~~d~~2.1__" + b + "~~" + a + "~~" + a +
                            "//h$$x~~" + b + "~~0.5__@@");
            texts.push_back("0$$" + a + "~~" + b + "@@" + b + "~~" + a);
            texts.push_back("1$$" + a);
            texts.push_back(a + "~~~~" + b + "~~" + a + "~~~~~~~~~~" + b);
        }
    // Comparing encodings serves all element types with one function. A differing number of
    // elements shows as well, since each element ends with its separator.
    const auto same = [](const auto& wide, const auto& utf8, const std::string& text) {
        EXPECT_EQ(EncodeList(utf8), EncodeList(wide)) << text;
    };
    for (const std::string& text : texts) {
        const std::wstring wide = os::text::FromUtf8(text);
        // The argument only carries the list type; both results start as copies of it. The
        // explicit string_view selects the overload that reads bytes.
        auto both = [&](auto list) {
            auto fromWide = list, fromBytes = list;
            DecodeList(wide, fromWide);
            DecodeList(std::string_view(text), fromBytes);
            same(fromWide, fromBytes, text);
        };
        // Each text goes to each decoder, also to those it was not built for, so the two forms
        // must agree on which elements they reject too.
        both(std::vector<ResultItem>{});
        both(std::vector<RelativeItem>{});
        both(std::vector<AddInfoItem>{});
        both(std::vector<AttrIdentity>{});
        both(std::vector<ParamItem>{});
        both(std::vector<CategoryPair>{});
        both(std::vector<AdjustPart>{});
        both(std::vector<AdjustGroup>{});
        both(std::vector<AdjustItem>{});
        std::array<CString, kUserEditTexts> editsWide, editsBytes;
        DecodeUserEditResult(wide, editsWide);
        DecodeUserEditResult(std::string_view(text), editsBytes);
        EXPECT_EQ(editsBytes, editsWide) << text;
        for (bool bill : {false, true}) {
            ResultRow fromWide, fromBytes;
            fromWide.IsQD = fromBytes.IsQD = bill;
            DecodeCategory(wide, fromWide);
            DecodeCategory(std::string_view(text), fromBytes);
            EXPECT_EQ(EncodeCategory(fromBytes), EncodeCategory(fromWide)) << text;
        }
    }
    // The numbers themselves, to the last bit (the encodings above keep six places).
    for (const std::string& a : fields) {
        // The 500 nines lie beyond the range of int and double. No particular result is asked for,
        // only that bytes and wide text give the same one.
        for (const std::string& text : {a, a + "0.1234567891", "  " + a, a + std::string(500, '9')}) {
            const std::wstring wide = os::text::FromUtf8(text);
            EXPECT_EQ(ReadWInt(std::string_view(text)), ReadWInt(wide)) << text;
            const double fromBytes = ReadWReal(std::string_view(text)), fromWide = ReadWReal(wide);
            EXPECT_EQ(std::memcmp(&fromBytes, &fromWide, sizeof(double)), 0) << text;
        }
    }
}
