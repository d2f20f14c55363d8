#include "ListText.h"

#include <atomic>

#include "formula/WStrHelpers.h"
#include "os/NumberFormat.h"

namespace {

std::atomic<int> g_dbVersion{2};

// ASCII characters (digits, signs, points) appended to either form.
void AppendAscii(CString& out, const char* text, std::size_t n) { out.append(text, text + n); }
void AppendAscii(Utf8Text& out, const char* text, std::size_t n) { out.bytes.append(text, n); }

template <class Out>
void AppendInt(Out& out, int v)
{
    char digits[12];
    int n = 12;
    unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
    do {
        digits[--n] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (v < 0) digits[--n] = '-';
    AppendAscii(out, digits + n, static_cast<std::size_t>(12 - n));
}

// The values of result items, parts and adjustments; the version-1 texts write them shorter.
// Written by the platform's number formatter, as "%.6f" or "%g" through the wide formatter.
const os::NumberSpec& RealSpec()
{
    static const os::NumberSpec spec = [] {
        os::NumberSpec s;
#ifdef QVRESULT_V1
        os::ParseNumberSpec("%g", s);
#else
        os::ParseNumberSpec("%.6f", s);
#endif
        return s;
    }();
    return spec;
}

void AppendReal(CString& out, double v)
{
    thread_local std::string text;
    text.clear();
    os::AppendNumber(text, v, RealSpec());
    AppendAscii(out, text.data(), text.size());
}

// The UTF-8 form takes the digits where they are written.
void AppendReal(Utf8Text& out, double v) { os::AppendNumber(out.bytes, v, RealSpec()); }

// Every "@@" from `start` on turned into the two characters of `separator`, where it lies (an
// ASCII pair: the same bytes in the UTF-8 form).
void TurnSeparators(CString& out, std::size_t start, const wchar_t (&separator)[3])
{
    for (std::size_t at = out.find(L"@@", start); at != CString::npos; at = out.find(L"@@", at + 2)) {
        out[at] = separator[0];
        out[at + 1] = separator[1];
    }
}

void TurnSeparators(Utf8Text& out, std::size_t start, const wchar_t (&separator)[3])
{
    std::string& bytes = out.bytes;
    for (std::size_t at = bytes.find("@@", start); at != std::string::npos; at = bytes.find("@@", at + 2)) {
        bytes[at] = static_cast<char>(separator[0]);
        bytes[at + 1] = static_cast<char>(separator[1]);
    }
}

constexpr wchar_t kField[] = L"~~";

// The list encoding appended with every "@@" in it turned into `separator` (two characters, so
// the text is turned where it lies, as a replace-all of the list's own text would turn it).
template <class Out, class T>
void AppendNested(Out& out, const std::vector<T>& list, const wchar_t (&separator)[3])
{
    const std::size_t start = out.size();
    AppendList(out, list);
    TurnSeparators(out, start, separator);
}

// The separators as either form has them (the same ASCII pair).
template <class Char>
struct Seps;
template <>
struct Seps<wchar_t> {
    static constexpr std::wstring_view field = L"~~", adjust = L"%%", head = L"$$", parts = L"__", groups = L"//";
    static constexpr wchar_t zero = L'0';
};
template <>
struct Seps<char> {
    static constexpr std::string_view field = "~~", adjust = "%%", head = "$$", parts = "__", groups = "//";
    static constexpr char zero = '0';
};

// A field's text written over the record's field.
void Assign(CString& field, std::wstring_view text) { field.assign(text); }
void Assign(CString& field, std::string_view bytes) { os::text::FromUtf8(bytes, field); }

// A doubled separator ("__", "//") in a text without "@" cuts where "@@" cuts after the
// replacement, unless the text ends in an odd run of the separator's character (the replaced text
// then ends differently); only then is the text copied and replaced (from UTF-8, widened first).
template <class T>
void DecodeNested(std::wstring_view text, std::wstring_view sep, std::vector<T>& list)
{
    std::size_t run = 0;
    while (run < text.size() && text[text.size() - 1 - run] == sep[0]) ++run;
    if (sep.size() == 2 && sep[0] == sep[1] && run % 2 == 0 && text.find(L'@') == std::wstring_view::npos) {
        DecodeListBy(text, sep, list);
        return;
    }
    CString copy(text);
    WStrReplaceAll(copy, CString(sep).c_str(), L"@@");
    DecodeList(copy, list);
}

template <class T>
void DecodeNested(std::string_view text, std::string_view sep, std::vector<T>& list)
{
    std::size_t run = 0;
    while (run < text.size() && text[text.size() - 1 - run] == sep[0]) ++run;
    if (sep.size() == 2 && sep[0] == sep[1] && run % 2 == 0 && text.find('@') == std::string_view::npos) {
        DecodeListBy(text, sep, list);
        return;
    }
    const std::wstring wide = os::text::FromUtf8(text);
    DecodeNested(std::wstring_view(wide), std::wstring_view(os::text::FromUtf8(sep)), list);
}

// The first pieces of the decoders' split and how many there are, the extra empty one included.
template <class Char>
struct Fields {
    static constexpr std::size_t kKept = 12;
    KeptPiece<Char> kept[kKept];
    std::size_t count = 0;
    std::basic_string_view<Char> at(std::size_t i) const { return kept[i].View(); }
    void Into(std::size_t i, CString& field) const { Assign(field, at(i)); }
};

template <class Char>
Fields<Char> SplitFields(std::basic_string_view<Char> text, std::basic_string_view<Char> separator)
{
    Fields<Char> f;
    const std::size_t pieces = ForEachListPieceOf<Char>(text, separator, [&f](std::basic_string_view<Char> piece) {
        if (f.count < Fields<Char>::kKept) f.kept[f.count].Keep(piece);
        ++f.count;
    });
    // The extra empty piece after the last.
    if (pieces < Fields<Char>::kKept) f.kept[pieces].Keep({});
    f.count = pieces == 0 ? 0 : pieces + 1;
    return f;
}

}  // namespace

bool AttrIdentity::operator<(const AttrIdentity& o) const
{
    // UTF-16 code-unit order, as the design's wide strings compare.
    if (int c = os::text::CompareUtf16(Part1, o.Part1)) return c < 0;
    if (int c = os::text::CompareUtf16(Part2, o.Part2)) return c < 0;
    if (int c = os::text::CompareUtf16(Part3, o.Part3)) return c < 0;
    return Number < o.Number;
}

bool AttrIdentity::operator==(const AttrIdentity& o) const
{
    return Part1 == o.Part1 && Part2 == o.Part2 && Part3 == o.Part3 && Number == o.Number;
}

int CurrentDbVersion() { return g_dbVersion.load(); }
void SetCurrentDbVersion(int version) { g_dbVersion.store(version); }

std::vector<CString> SplitListText(const CString& text, const CString& separator)
{
    std::vector<CString> pieces;
    SplitWStr(text, pieces, separator);
    if (!pieces.empty()) pieces.emplace_back();
    return pieces;
}

template <class Out>
void AppendElement(Out& out, const ResultItem& e)
{
    AppendInt(out, e.Kind);
    out.append(kField).append(e.Name).append(kField).append(e.Expression).append(kField);
    AppendReal(out, e.Value);
}

template <class Out>
void AppendElement(Out& out, const RelativeItem& e)
{
    AppendInt(out, e.Type);
    out.append(kField)
        .append(e.Second)
        .append(kField)
        .append(e.First)
        .append(kField)
        .append(e.Third)
        .append(kField)
        .append(e.Fourth);
}

template <class Out>
void AppendElement(Out& out, const AddInfoItem& e)
{
    AppendInt(out, e.Type);
    out.append(kField).append(e.Text);
}

template <class Out>
void AppendElement(Out& out, const AttrIdentity& e)
{
    out.append(e.Part1).append(kField).append(e.Part2).append(kField).append(e.Part3).append(kField);
    AppendInt(out, e.Number);
}

template <class Out>
void AppendElement(Out& out, const ParamItem& e)
{
    out.append(e.Part1).append(kField).append(e.Part2).append(kField).append(e.Part3);
}
template <class Out>
void AppendElement(Out& out, const CategoryPair& e)
{
    out.append(e.First).append(kField).append(e.Second);
}

template <class Out>
void AppendElement(Out& out, const AdjustPart& e)
{
    out.append(e.Name).append(kField).append(e.Detail).append(kField);
    AppendReal(out, e.Value);
}

template <class Out>
void AppendElement(Out& out, const AdjustGroup& e)
{
    out.append(e.Name).append(L"$$");
    AppendNested(out, e.Parts, L"__");
}

template <class Out>
void AppendElement(Out& out, const AdjustItem& e)
{
    AppendInt(out, e.Code);
    out.append(L"%%");
    AppendInt(out, e.Kind);
    out.append(L"%%");
    AppendReal(out, e.Value);
    out.append(L"%%").append(e.Text).append(L"%%");
    AppendNested(out, e.Groups, L"//");
}

namespace {

template <class T>
CString Encoded(const T& e)
{
    CString out;
    AppendElement(out, e);
    return out;
}

}  // namespace

CString EncodeElement(const ResultItem& e) { return Encoded(e); }
CString EncodeElement(const RelativeItem& e) { return Encoded(e); }
CString EncodeElement(const AddInfoItem& e) { return Encoded(e); }
CString EncodeElement(const AttrIdentity& e) { return Encoded(e); }
CString EncodeElement(const ParamItem& e) { return Encoded(e); }
CString EncodeElement(const CategoryPair& e) { return Encoded(e); }
CString EncodeElement(const AdjustPart& e) { return Encoded(e); }
CString EncodeElement(const AdjustGroup& e) { return Encoded(e); }
CString EncodeElement(const AdjustItem& e) { return Encoded(e); }

namespace {

template <class Char>
bool Decode(std::basic_string_view<Char> text, ResultItem& e)
{
    const auto p = SplitFields(text, Seps<Char>::field);
    if (p.count < 4) return false;
    e.Kind = ReadWInt(p.at(0));
    p.Into(1, e.Name);
    p.Into(2, e.Expression);
    e.Value = ReadWReal(p.at(3));
    return true;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, RelativeItem& e)
{
    const auto p = SplitFields(text, Seps<Char>::field);
    if (p.count < 5) return false;
    e.Type = ReadWInt(p.at(0));
    p.Into(1, e.Second);
    p.Into(2, e.First);
    p.Into(3, e.Third);
    p.Into(4, e.Fourth);
    return true;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, AddInfoItem& e)
{
    const auto p = SplitFields(text, Seps<Char>::field);
    if (p.count < 2) return false;
    e.Type = ReadWInt(p.at(0));
    p.Into(1, e.Text);
    return true;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, AttrIdentity& e)
{
    const auto p = SplitFields(text, Seps<Char>::field);
    if (p.count < 4) return false;
    p.Into(0, e.Part1);
    p.Into(1, e.Part2);
    p.Into(2, e.Part3);
    e.Number = ReadWInt(p.at(3));
    return true;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, ParamItem& e)
{
    const auto p = SplitFields(text, Seps<Char>::field);
    if (p.count < 3) return false;
    p.Into(0, e.Part1);
    p.Into(1, e.Part2);
    p.Into(2, e.Part3);
    return true;
}

// Version 4 wrote a leading field before the pair.
template <class Char>
bool Decode(std::basic_string_view<Char> text, CategoryPair& e)
{
    const auto p = SplitFields(text, Seps<Char>::field);
    const std::size_t first = CurrentDbVersion() == 4 ? 1 : 0;
    if (p.count < first + 2) return false;
    p.Into(first, e.First);
    p.Into(first + 1, e.Second);
    return true;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, AdjustPart& e)
{
    const auto p = SplitFields(text, Seps<Char>::field);
    if (p.count < 3) return false;
    p.Into(0, e.Name);
    p.Into(1, e.Detail);
    e.Value = ReadWReal(p.at(2));
    return true;
}

// Version 1 stored a group as one part without a name.
template <class Char>
bool Decode(std::basic_string_view<Char> text, AdjustGroup& e)
{
    if (CurrentDbVersion() == 1) {
        AdjustPart part;
        if (!Decode(text, part)) return false;
        e.Name.clear();
        e.Parts.assign(1, part);
        return true;
    }
    const auto p = SplitFields(text, Seps<Char>::head);
    if (p.count < 2) return false;
    p.Into(0, e.Name);
    DecodeNested(p.at(1), Seps<Char>::parts, e.Parts);
    return true;
}

template <class Char>
bool Decode(std::basic_string_view<Char> text, AdjustItem& e)
{
    const auto p = SplitFields(text, Seps<Char>::adjust);
    if (p.count < 5) return false;
    e.Code = ReadWInt(p.at(0));
    e.Kind = ReadWInt(p.at(1));
    e.Value = ReadWReal(p.at(2));
    p.Into(3, e.Text);
    DecodeNested(p.at(4), Seps<Char>::groups, e.Groups);
    if (CurrentDbVersion() == 1 && e.Groups.size() > 1) {  // one group keeps every part
        for (std::size_t i = 1; i < e.Groups.size(); ++i)
            e.Groups[0].Parts.insert(e.Groups[0].Parts.end(), e.Groups[i].Parts.begin(), e.Groups[i].Parts.end());
        e.Groups.resize(1);
    }
    return true;
}

}  // namespace

// Each decoder in both forms.
#define KVX_LIST_DECODER(T)                                                      \
    bool DecodeElement(std::wstring_view text, T& e) { return Decode(text, e); } \
    bool DecodeElement(std::string_view text, T& e) { return Decode(text, e); }
KVX_LIST_DECODER(ResultItem)
KVX_LIST_DECODER(RelativeItem)
KVX_LIST_DECODER(AddInfoItem)
KVX_LIST_DECODER(AttrIdentity)
KVX_LIST_DECODER(ParamItem)
KVX_LIST_DECODER(CategoryPair)
KVX_LIST_DECODER(AdjustPart)
KVX_LIST_DECODER(AdjustGroup)
KVX_LIST_DECODER(AdjustItem)
#undef KVX_LIST_DECODER

template <class Out>
void AppendUserEditResult(Out& out, const std::array<CString, kUserEditTexts>& texts)
{
    for (int i = 0; i < kUserEditTexts; ++i) {
        if (i) out += L"~~";
        out += texts[i];
    }
}

CString EncodeUserEditResult(const std::array<CString, kUserEditTexts>& texts)
{
    CString out;
    AppendUserEditResult(out, texts);
    return out;
}

namespace {

template <class Char>
void DecodeUserEdit(std::basic_string_view<Char> text, std::array<CString, kUserEditTexts>& texts)
{
    for (auto& t : texts) t.clear();
    if (text.empty()) return;  // a null column, as most are
    const auto p = SplitFields(text, Seps<Char>::field);
    if (p.count < kUserEditTexts) return;
    for (int i = 0; i < kUserEditTexts; ++i) p.Into(static_cast<std::size_t>(i), texts[i]);
}

}  // namespace

void DecodeUserEditResult(std::wstring_view text, std::array<CString, kUserEditTexts>& texts)
{
    DecodeUserEdit(text, texts);
}

void DecodeUserEditResult(std::string_view text, std::array<CString, kUserEditTexts>& texts)
{
    DecodeUserEdit(text, texts);
}

template <class Out>
void AppendBillCategory(Out& out, const BillCategory& c)
{
    if (c.Single) {
        out.append(L"1$$").append(c.Text);
        return;
    }
    out.append(L"0$$");
    AppendList(out, c.Pairs);
}

CString EncodeBillCategory(const BillCategory& c)
{
    CString out;
    AppendBillCategory(out, c);
    return out;
}

namespace {

template <class Char>
bool DecodeBill(std::basic_string_view<Char> text, BillCategory& c)
{
    const auto p = SplitFields(text, Seps<Char>::head);
    if (p.count < 2) return false;
    c.Single = p.at(0) != std::basic_string_view<Char>(&Seps<Char>::zero, 1);
    if (c.Single) p.Into(1, c.Text);
    else DecodeList(p.at(1), c.Pairs);
    return true;
}

}  // namespace

bool DecodeBillCategory(std::wstring_view text, BillCategory& c) { return DecodeBill(text, c); }
bool DecodeBillCategory(std::string_view text, BillCategory& c) { return DecodeBill(text, c); }

#ifndef QVRESULT_V1
template <class Out>
void AppendCategory(Out& out, const ResultRow& r)
{
    if (r.IsQD) AppendBillCategory(out, r.Category);
    else AppendList(out, r.NormCategory);
}

CString EncodeCategory(const ResultRow& r)
{
    CString out;
    AppendCategory(out, r);
    return out;
}

void DecodeCategory(std::wstring_view text, ResultRow& r)
{
    if (r.IsQD) DecodeBillCategory(text, r.Category);
    else DecodeList(text, r.NormCategory);
}

void DecodeCategory(std::string_view text, ResultRow& r)
{
    if (r.IsQD) DecodeBillCategory(text, r.Category);
    else DecodeList(text, r.NormCategory);
}
#endif

// Both forms of every encoding.
#define KVX_LIST_ENCODINGS(Out)                                                           \
    template void AppendElement(Out&, const ResultItem&);                                 \
    template void AppendElement(Out&, const RelativeItem&);                               \
    template void AppendElement(Out&, const AddInfoItem&);                                \
    template void AppendElement(Out&, const AttrIdentity&);                               \
    template void AppendElement(Out&, const ParamItem&);                                  \
    template void AppendElement(Out&, const CategoryPair&);                               \
    template void AppendElement(Out&, const AdjustPart&);                                 \
    template void AppendElement(Out&, const AdjustGroup&);                                \
    template void AppendElement(Out&, const AdjustItem&);                                 \
    template void AppendUserEditResult(Out&, const std::array<CString, kUserEditTexts>&); \
    template void AppendBillCategory(Out&, const BillCategory&);
KVX_LIST_ENCODINGS(CString)
KVX_LIST_ENCODINGS(Utf8Text)
#undef KVX_LIST_ENCODINGS
#ifndef QVRESULT_V1
template void AppendCategory(CString&, const ResultRow&);
template void AppendCategory(Utf8Text&, const ResultRow&);
#endif
