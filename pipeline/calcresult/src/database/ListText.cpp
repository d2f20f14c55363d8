#include "ListText.h"

#include <atomic>

#include "formula/WStrHelpers.h"

namespace {

std::atomic<int> g_dbVersion{2};

CString Int(int v) { return CString::Formatted(L"%d", v); }
// The values of result items, parts and adjustments; the version-1 texts write them shorter.
#ifdef QVRESULT_V1
CString Real(double v) { return CString::Formatted(L"%g", v); }
#else
CString Real(double v) { return CString::Formatted(L"%.6f", v); }
#endif

CString Join(std::initializer_list<CString> fields, const wchar_t* separator)
{
    CString out;
    bool first = true;
    for (const auto& f : fields) {
        if (!first) out += separator;
        out += f;
        first = false;
    }
    return out;
}

// The list encoding with its "@@" turned into `separator`, and back.
template <class T>
CString NestedList(const std::vector<T>& list, const wchar_t* separator)
{
    CString text = EncodeList(list);
    WStrReplaceAll(text, L"@@", separator);
    return text;
}

template <class T>
void DecodeNested(CString text, const wchar_t* separator, std::vector<T>& list)
{
    WStrReplaceAll(text, separator, L"@@");
    DecodeList(text, list);
}

}  // namespace

bool AttrIdentity::operator<(const AttrIdentity& o) const
{
    if (int c = Part1.compare(o.Part1)) return c < 0;
    if (int c = Part2.compare(o.Part2)) return c < 0;
    if (int c = Part3.compare(o.Part3)) return c < 0;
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

CString EncodeElement(const ResultItem& e) { return Join({Int(e.Kind), e.Name, e.Expression, Real(e.Value)}, L"~~"); }
CString EncodeElement(const RelativeItem& e) { return Join({Int(e.Type), e.Second, e.First, e.Third, e.Fourth}, L"~~"); }
CString EncodeElement(const AddInfoItem& e) { return Join({Int(e.Type), e.Text}, L"~~"); }
CString EncodeElement(const AttrIdentity& e) { return Join({e.Part1, e.Part2, e.Part3, Int(e.Number)}, L"~~"); }
CString EncodeElement(const ParamItem& e) { return Join({e.Part1, e.Part2, e.Part3}, L"~~"); }
CString EncodeElement(const CategoryPair& e) { return Join({e.First, e.Second}, L"~~"); }
CString EncodeElement(const AdjustPart& e) { return Join({e.Name, e.Detail, Real(e.Value)}, L"~~"); }
CString EncodeElement(const AdjustGroup& e) { return e.Name + L"$$" + NestedList(e.Parts, L"__"); }
CString EncodeElement(const AdjustItem& e)
{
    return Join({Int(e.Code), Int(e.Kind), Real(e.Value), e.Text, NestedList(e.Groups, L"//")}, L"%%");
}

bool DecodeElement(const CString& text, ResultItem& e)
{
    auto p = SplitListText(text, L"~~");
    if (p.size() < 4) return false;
    e.Kind = ReadWInt(p[0]);
    e.Name = p[1];
    e.Expression = p[2];
    e.Value = ReadWReal(p[3]);
    return true;
}

bool DecodeElement(const CString& text, RelativeItem& e)
{
    auto p = SplitListText(text, L"~~");
    if (p.size() < 5) return false;
    e.Type = ReadWInt(p[0]);
    e.Second = p[1];
    e.First = p[2];
    e.Third = p[3];
    e.Fourth = p[4];
    return true;
}

bool DecodeElement(const CString& text, AddInfoItem& e)
{
    auto p = SplitListText(text, L"~~");
    if (p.size() < 2) return false;
    e.Type = ReadWInt(p[0]);
    e.Text = p[1];
    return true;
}

bool DecodeElement(const CString& text, AttrIdentity& e)
{
    auto p = SplitListText(text, L"~~");
    if (p.size() < 4) return false;
    e.Part1 = p[0];
    e.Part2 = p[1];
    e.Part3 = p[2];
    e.Number = ReadWInt(p[3]);
    return true;
}

bool DecodeElement(const CString& text, ParamItem& e)
{
    auto p = SplitListText(text, L"~~");
    if (p.size() < 3) return false;
    e.Part1 = p[0];
    e.Part2 = p[1];
    e.Part3 = p[2];
    return true;
}

// Version 4 wrote a leading field before the pair.
bool DecodeElement(const CString& text, CategoryPair& e)
{
    auto p = SplitListText(text, L"~~");
    const std::size_t first = CurrentDbVersion() == 4 ? 1 : 0;
    if (p.size() < first + 2) return false;
    e.First = p[first];
    e.Second = p[first + 1];
    return true;
}

bool DecodeElement(const CString& text, AdjustPart& e)
{
    auto p = SplitListText(text, L"~~");
    if (p.size() < 3) return false;
    e.Name = p[0];
    e.Detail = p[1];
    e.Value = ReadWReal(p[2]);
    return true;
}

// Version 1 stored a group as one part without a name.
bool DecodeElement(const CString& text, AdjustGroup& e)
{
    if (CurrentDbVersion() == 1) {
        AdjustPart part;
        if (!DecodeElement(text, part)) return false;
        e.Name.clear();
        e.Parts.assign(1, part);
        return true;
    }
    auto p = SplitListText(text, L"$$");
    if (p.size() < 2) return false;
    e.Name = p[0];
    DecodeNested(p[1], L"__", e.Parts);
    return true;
}

bool DecodeElement(const CString& text, AdjustItem& e)
{
    auto p = SplitListText(text, L"%%");
    if (p.size() < 5) return false;
    e.Code = ReadWInt(p[0]);
    e.Kind = ReadWInt(p[1]);
    e.Value = ReadWReal(p[2]);
    e.Text = p[3];
    DecodeNested(p[4], L"//", e.Groups);
    if (CurrentDbVersion() == 1 && e.Groups.size() > 1) {  // one group keeps every part
        for (std::size_t i = 1; i < e.Groups.size(); ++i)
            e.Groups[0].Parts.insert(e.Groups[0].Parts.end(), e.Groups[i].Parts.begin(), e.Groups[i].Parts.end());
        e.Groups.resize(1);
    }
    return true;
}

CString EncodeUserEditResult(const std::array<CString, kUserEditTexts>& texts)
{
    CString out;
    for (int i = 0; i < kUserEditTexts; ++i) {
        if (i) out += L"~~";
        out += texts[i];
    }
    return out;
}

void DecodeUserEditResult(const CString& text, std::array<CString, kUserEditTexts>& texts)
{
    for (auto& t : texts) t.clear();
    auto p = SplitListText(text, L"~~");
    if (p.size() < kUserEditTexts) return;
    for (int i = 0; i < kUserEditTexts; ++i) texts[i] = p[i];
}

CString EncodeBillCategory(const BillCategory& c) { return c.Single ? L"1$$" + c.Text : L"0$$" + EncodeList(c.Pairs); }

bool DecodeBillCategory(const CString& text, BillCategory& c)
{
    auto p = SplitListText(text, L"$$");
    if (p.size() < 2) return false;
    c.Single = p[0] != L"0";
    if (c.Single) c.Text = p[1];
    else DecodeList(p[1], c.Pairs);
    return true;
}

#ifndef QVRESULT_V1
CString EncodeCategory(const ResultRow& r) { return r.IsQD ? EncodeBillCategory(r.Category) : EncodeList(r.NormCategory); }

void DecodeCategory(const CString& text, ResultRow& r)
{
    if (r.IsQD) DecodeBillCategory(text, r.Category);
    else DecodeList(text, r.NormCategory);
}
#endif
