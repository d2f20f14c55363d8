#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "QVResultBase/ResultRecords.h"
#include "os/TextCodec.h"

// The texts of the list columns: "~~" between the fields of an element, "@@" after every element,
// "%%" between the fields of an adjustment, "$$" after the head of a category or group, "__" and
// "//" for "@@" one and two levels down. Reals are written "%.6f", integers "%d".

// The version of the database opened last (2 before the first open); it chooses the old forms.
int CurrentDbVersion();
void SetCurrentDbVersion(int version);

// The decoders' split: the separator is appended unless the text ends with it, the text is cut at
// every separator, and one empty piece follows when any piece was cut.
std::vector<CString> SplitListText(const CString& text, const CString& separator);

// Where `separator` first starts at or after `from` (npos when nowhere), over wide characters or
// over a list text's UTF-8 bytes (the separators are ASCII, which no other character's bytes hold,
// so they cut the bytes where they cut the characters). The lists' separators are two characters,
// looked for in one pass: the fields between them are short, where the library's search (the first
// character, then a compare at each) costs two calls a field.
template <class Char>
std::size_t FindListSeparatorOf(std::basic_string_view<Char> text, std::basic_string_view<Char> separator,
                                std::size_t from)
{
    if (separator.size() != 2) return text.find(separator, from);
    const Char a = separator[0], b = separator[1];
    const Char* const p = text.data();
    const std::size_t n = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    if constexpr (sizeof(Char) == 4) {
        // Four places a step: each character beside the one after it.
        const __m128i first = _mm_set1_epi32(static_cast<int>(a)), second = _mm_set1_epi32(static_cast<int>(b));
        for (; i + 5 <= n; i += 4) {
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
            const __m128i both = _mm_and_si128(_mm_cmpeq_epi32(here, first), _mm_cmpeq_epi32(next, second));
            if (const int found = _mm_movemask_ps(_mm_castsi128_ps(both)))
                return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
        }
    }
#endif
    for (; i + 1 < n; ++i) {
        if (p[i] == a && p[i + 1] == b) return i;
    }
    return std::basic_string_view<Char>::npos;
}

inline std::size_t FindListSeparator(std::wstring_view text, std::wstring_view separator, std::size_t from)
{
    return FindListSeparatorOf(text, separator, from);
}

// The cuts of a whole UTF-8 text are found sixteen places a step, below.
inline std::size_t FindListSeparator(std::string_view text, std::string_view separator, std::size_t from)
{
    return FindListSeparatorOf(text, separator, from);
}

#if defined(__SSE2__)
// Bit k set where the pair a, b starts at bytes[k], for k below 16 (bytes[16] is read).
inline unsigned ListSeparatorPlaces(const char* bytes, char a, char b)
{
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8(a)), _mm_cmpeq_epi8(next, _mm_set1_epi8(b)))));
}
#endif

// The pieces of that split, without its trailing empty one, handed to f as views into the text;
// the text itself is not copied. Gives the number of pieces handed. The text is wide characters
// or UTF-8 bytes (Char), cut alike.
template <class Char, class F>
std::size_t ForEachListPieceOf(std::basic_string_view<Char> text, std::basic_string_view<Char> separator, F&& f)
{
    const std::size_t n = text.size(), m = separator.size();
    if (m == 0) {
        f(text);
        return 1;
    }
    std::size_t start = 0, count = 0;
    const auto piece = [&](std::size_t at) {
        f(std::basic_string_view<Char>(text.data() + start, at - start));
        ++count;
        start = at + m;
    };
#if defined(__SSE2__)
    if constexpr (sizeof(Char) == 1) {
        if (m == 2) {
            // UTF-8 bytes: every place of the separator in a block of sixteen at once, the blocks
            // in turn (the fields are a few bytes, shorter than a search's own start); a place
            // inside the separator just cut is passed over, as a search from its end would.
            const char* const p = text.data();
            const char a = separator[0], b = separator[1];
            const auto cuts = [&](std::size_t block, unsigned places) {
                for (; places; places &= places - 1) {
                    const std::size_t at = block + static_cast<std::size_t>(__builtin_ctz(places));
                    if (at >= start) piece(at);
                }
            };
            std::size_t i = 0;
            for (; i + 17 <= n; i += 16) cuts(i, ListSeparatorPlaces(p + i, a, b));
            if (n >= 17) {
                // The last places in the block that ends with the text, read where they lie (a
                // copy read back as a block waits for its bytes' stores); its places that the
                // blocks before had are before the last cut or no separator's.
                if (i + 1 < n) cuts(n - 17, ListSeparatorPlaces(p + n - 17, a, b));
            } else {
                for (; i + 1 < n; ++i)
                    if ((p[i] == a) & (p[i + 1] == b) && i >= start) piece(i);
            }
            if (n >= 2 && p[n - 2] == a && p[n - 1] == b) return count;
            // The split appends the separator to a text not ending with it: a last character that
            // starts it and, with the separator's first, reads as it ("~" + "~~") is cut there.
            const std::size_t cut = n >= 1 && n - 1 >= start && a == b && p[n - 1] == a ? n - 1 : n;
            f(std::basic_string_view<Char>(p + start, cut - start));
            return count + 1;
        }
        for (std::size_t at = FindListSeparator(text, separator, 0); at != std::string_view::npos;
             at = FindListSeparator(text, separator, start))
            piece(at);
    } else
#endif
    {
        for (std::size_t at = FindListSeparator(text, separator, 0); at != std::basic_string_view<Char>::npos;
             at = FindListSeparator(text, separator, start))
            piece(at);
    }
    bool endsWithSeparator = n >= m;  // compared here: the separator is two characters
    for (std::size_t k = 0; endsWithSeparator && k < m; ++k) endsWithSeparator = text[n - m + k] == separator[k];
    if (endsWithSeparator) return count;
    // The split appends the separator to a text not ending with it: the next cut is the first
    // place where the text's tail and that separator read as one.
    std::size_t cut = n;
    for (std::size_t p = std::max(start, n + 1 > m ? n + 1 - m : 0); p < n; ++p) {
        const std::size_t tail = n - p;
        if (text.compare(p, tail, separator.substr(0, tail)) == 0 &&
            separator.compare(tail, m - tail, separator.substr(0, m - tail)) == 0) {
            cut = p;
            break;
        }
    }
    f(text.substr(start, cut - start));
    return count + 1;
}

template <class F>
std::size_t ForEachListPiece(std::wstring_view text, std::wstring_view separator, F&& f)
{
    return ForEachListPieceOf<wchar_t>(text, separator, f);
}

template <class F>
std::size_t ForEachListPiece(std::string_view text, std::string_view separator, F&& f)
{
    return ForEachListPieceOf<char>(text, separator, f);
}

CString EncodeElement(const ResultItem& e);
CString EncodeElement(const RelativeItem& e);
CString EncodeElement(const AddInfoItem& e);
CString EncodeElement(const AttrIdentity& e);
CString EncodeElement(const ParamItem& e);
CString EncodeElement(const CategoryPair& e);
CString EncodeElement(const AdjustPart& e);
CString EncodeElement(const AdjustGroup& e);
CString EncodeElement(const AdjustItem& e);

// False (and the element as it was) when the text has too few fields.
bool DecodeElement(std::wstring_view text, ResultItem& e);
bool DecodeElement(std::wstring_view text, RelativeItem& e);
bool DecodeElement(std::wstring_view text, AddInfoItem& e);
bool DecodeElement(std::wstring_view text, AttrIdentity& e);
bool DecodeElement(std::wstring_view text, ParamItem& e);
bool DecodeElement(std::wstring_view text, CategoryPair& e);
bool DecodeElement(std::wstring_view text, AdjustPart& e);
bool DecodeElement(std::wstring_view text, AdjustGroup& e);
bool DecodeElement(std::wstring_view text, AdjustItem& e);

// The same from the UTF-8 bytes of the stored text: the same elements as its wide characters give.
bool DecodeElement(std::string_view text, ResultItem& e);
bool DecodeElement(std::string_view text, RelativeItem& e);
bool DecodeElement(std::string_view text, AddInfoItem& e);
bool DecodeElement(std::string_view text, AttrIdentity& e);
bool DecodeElement(std::string_view text, ParamItem& e);
bool DecodeElement(std::string_view text, CategoryPair& e);
bool DecodeElement(std::string_view text, AdjustPart& e);
bool DecodeElement(std::string_view text, AdjustGroup& e);
bool DecodeElement(std::string_view text, AdjustItem& e);

// A list text made as UTF-8 where it is written: the bytes of the wide text converted. Every
// encoding below writes either form (`Out` is CString or Utf8Text).
struct Utf8Text {
    std::string bytes;
    Utf8Text& append(std::wstring_view text)
    {
        // The ASCII head of a field (digits, codes, GUIDs) is written where it goes, in the buffer
        // kept from row to row; the rest is converted.
        const std::size_t at = bytes.size();
        bytes.resize(at + text.size());
        char* const head = bytes.data() + at;
        std::size_t i = 0;
        for (; i < text.size() && static_cast<uint32_t>(text[i]) < 0x80; ++i) head[i] = static_cast<char>(text[i]);
        if (i == text.size()) return *this;
        bytes.resize(at + i);
        os::text::AppendUtf8(bytes, text.substr(i));
        return *this;
    }
    // A separator literal (ASCII) as its bytes.
    template <std::size_t N>
    Utf8Text& append(const wchar_t (&separator)[N])
    {
        for (std::size_t i = 0; i + 1 < N; ++i) bytes.push_back(static_cast<char>(separator[i]));
        return *this;
    }
    Utf8Text& operator+=(std::wstring_view text) { return append(text); }
    template <std::size_t N>
    Utf8Text& operator+=(const wchar_t (&separator)[N])
    {
        return append(separator);
    }
    std::size_t size() const { return bytes.size(); }
    void clear() { bytes.clear(); }
};

// The element encodings appended to a text (the list encoding writes every element in place).
template <class Out>
void AppendElement(Out& out, const ResultItem& e);
template <class Out>
void AppendElement(Out& out, const RelativeItem& e);
template <class Out>
void AppendElement(Out& out, const AddInfoItem& e);
template <class Out>
void AppendElement(Out& out, const AttrIdentity& e);
template <class Out>
void AppendElement(Out& out, const ParamItem& e);
template <class Out>
void AppendElement(Out& out, const CategoryPair& e);
template <class Out>
void AppendElement(Out& out, const AdjustPart& e);
template <class Out>
void AppendElement(Out& out, const AdjustGroup& e);
template <class Out>
void AppendElement(Out& out, const AdjustItem& e);

// Every non-empty element encoding followed by "@@", appended to `out`.
template <class Out, class T>
void AppendList(Out& out, const std::vector<T>& list)
{
    for (const auto& e : list) {
        const std::size_t at = out.size();
        AppendElement(out, e);
        if (out.size() == at) continue;
        out += L"@@";
    }
}

template <class T>
CString EncodeList(const std::vector<T>& list)
{
    CString out;
    AppendList(out, list);
    return out;
}

// A piece a split keeps on the stack: a view's two members, not written until the piece is (an
// array of views is cleared whole at every call, which was a split's largest cost).
template <class Char>
struct KeptPiece {
    const Char* data;
    std::size_t size;
    void Keep(std::basic_string_view<Char> piece)
    {
        data = piece.data();
        size = piece.size();
    }
    std::basic_string_view<Char> View() const { return {data, size}; }
};

// Empties the list, then appends every element of the split by `separator` that decodes; empty
// pieces are skipped.
template <class T, class Char>
void DecodeListByOf(std::basic_string_view<Char> text, std::basic_string_view<Char> separator, std::vector<T>& list)
{
    list.clear();
    // The text is cut once, its pieces kept on the stack, when the list is short (as lists are); a
    // longer one is cut again to decode. Room for every piece first: the elements are not moved
    // as the list grows.
    constexpr std::size_t kKept = 16;
    KeptPiece<Char> kept[kKept];
    std::size_t count = 0;
    const std::size_t pieces =
        ForEachListPieceOf<Char>(text, separator, [&kept, &count](std::basic_string_view<Char> piece) {
            if (count < kKept) kept[count].Keep(piece);
            ++count;
        });
    list.reserve(pieces);
    auto decode = [&list](std::basic_string_view<Char> piece) {
        if (piece.empty()) return;
        // Decoded where it stays; one that does not decode is taken back.
        if (!DecodeElement(piece, list.emplace_back())) list.pop_back();
    };
    if (pieces <= kKept)
        for (std::size_t i = 0; i < pieces; ++i) decode(kept[i].View());
    else ForEachListPieceOf<Char>(text, separator, decode);
}

template <class T>
void DecodeListBy(std::wstring_view text, std::wstring_view separator, std::vector<T>& list)
{
    DecodeListByOf<T, wchar_t>(text, separator, list);
}

template <class T>
void DecodeListBy(std::string_view text, std::string_view separator, std::vector<T>& list)
{
    DecodeListByOf<T, char>(text, separator, list);
}

template <class T>
void DecodeList(std::wstring_view text, std::vector<T>& list)
{
    DecodeListBy(text, L"@@", list);
}

// The same from a stored text's UTF-8 bytes (a load reads its list columns so, never widened whole).
template <class T>
void DecodeList(std::string_view text, std::vector<T>& list)
{
    DecodeListBy(text, "@@", list);
}

CString EncodeUserEditResult(const std::array<CString, kUserEditTexts>& texts);
template <class Out>
void AppendUserEditResult(Out& out, const std::array<CString, kUserEditTexts>& texts);
// All ten empty first; a text of fewer than ten fields leaves them empty.
void DecodeUserEditResult(std::wstring_view text, std::array<CString, kUserEditTexts>& texts);
void DecodeUserEditResult(std::string_view text, std::array<CString, kUserEditTexts>& texts);

CString EncodeBillCategory(const BillCategory& c);
template <class Out>
void AppendBillCategory(Out& out, const BillCategory& c);
bool DecodeBillCategory(std::wstring_view text, BillCategory& c);
bool DecodeBillCategory(std::string_view text, BillCategory& c);
#ifndef QVRESULT_V1
// The category column of a result in the form its IsQD chooses.
CString EncodeCategory(const ResultRow& r);
template <class Out>
void AppendCategory(Out& out, const ResultRow& r);
void DecodeCategory(std::wstring_view text, ResultRow& r);
void DecodeCategory(std::string_view text, ResultRow& r);
#endif
