/*
 * Orders model components by looking up the parts of their "\"-separated paths in rank tables
 * instead of comparing text. SortTimeDims picks the tool for a discipline; the shared base
 * compares floor, then segment, and leaves the path to the tool's ComparePaths. Each ComparePaths
 * splits both paths, turns the parts into ranks and lets the first unequal level decide. The rank
 * tables are built once, on a tool's first comparison, and are read-only after that.
 */
#include "plan/SortTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <map>

#include "plan/PlanDates.h"

namespace Timeline {

namespace {

using RankTable = std::map<CString, int>;

RankTable MakeTable(const std::vector<const wchar_t*>& rows)
{
    RankTable table;
    int rank = 0;
    // A repeated name still uses up a place: the rows A, B, A, C give A 1, B 2 and C 4.
    for (const wchar_t* row : rows) table.emplace(row, ++rank);  // the first rank of a name holds
    return table;
}

// Each caller passes a fallback above its table's last rank, so unlisted names sort behind the
// listed ones and equal to each other.
int Rank(const RankTable& table, const CString& name, int fallback)
{
    auto it = table.find(name);
    return it == table.end() ? fallback : it->second;
}

int Compare(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

// The text before the first "\" and the rest after it; false without one.
bool SplitOnce(const CString& text, CString& head, CString& rest)
{
    int at = text.Find(L'\\');
    if (at < 0) return false;
    head = text.Left(at);
    rest = text.Mid(at + 1);
    return true;
}

}  // namespace

void SplitCivilPath(const CString& path, CString& a, CString& b, CString& c)
{
    a.Empty();
    b.Empty();
    c.Empty();
    CString rest;
    // SplitOnce leaves its outputs alone when it fails, so the parts emptied above stay empty for
    // a path without a separator.
    if (!SplitOnce(path, a, rest)) return;
    // With one separator the remainder is the second kind and the item stays empty. With three or
    // more, the item keeps the later separators in its text.
    if (!SplitOnce(rest, b, c)) b = rest;
}

void CGJSortTool::SplitRebarPath(const CString& path, CString& a, CString& b)
{
    a.Empty();
    b.Empty();
    CString rest, dropped;
    if (!SplitOnce(path, a, rest)) return;
    if (!SplitOnce(rest, b, dropped)) b = rest;
}

void SplitInstallPath(const CString& path, CString& key, CString& p1, CString& p2, CString& p3, CString& p4)
{
    key.Empty();
    p1.Empty();
    p2.Empty();
    p3.Empty();
    p4.Empty();
    CString rest, after;
    // The parts fill from the left, so a short path gives p1 and p2, or p1 to p3, and leaves the
    // key empty. An empty key ranks with the unlisted kinds.
    if (!SplitOnce(path, p1, rest)) return;
    if (!SplitOnce(rest, p2, after)) {
        p2 = rest;
        return;
    }
    if (!SplitOnce(after, p3, p4)) {
        p3 = after;
        return;
    }
    // The parts are joined in reverse, the kind first, as in the entries of InstallKinds.
    key = p3 + L"@" + p2 + L"@" + p1;
}

int CBaseSortTool::GetFloorRank(const CString& floor)
{
    if (floor == L"0") return 0;
    // Only a decimal number leading the text counts (blanks before it skipped; no hexadecimal, infinity
    // or not-a-number); one too large for a rank takes the rank's end.
    const wchar_t* at = floor.c_str();
    while (std::iswspace(*at)) ++at;
    // Steps over one sign, so "-1" and "+2" count as numbers, while "-" alone or "B1" does not.
    const wchar_t* digits = at + (*at == L'+' || *at == L'-');
    const bool number = std::iswdigit(*digits) || (*digits == L'.' && std::iswdigit(digits[1]));
    const bool hex = digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X');
    const double x = number && !hex ? std::wcstod(at, nullptr) : 0;
    if (IsZeroReal(x)) return 500000000;
    // Adding 100 keeps the ranks of basements positive and the factor keeps six decimals: "-1"
    // gives 99000000, "1" gives 101000000 and "1.5" gives 101500000. The clamp comes before the
    // cast because converting a double outside the range of int is undefined.
    const double rank = std::trunc((x + 100) * 1000000);
    return static_cast<int>(
        std::clamp(rank, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

bool CBaseSortTool::IsSegmentBefore(const CString& s, const CString& t)
{
    // This test has to come first: with both segments unnamed the answer must be false, as
    // std::sort needs an element never to be before itself.
    if (s == kNoSegment) return false;
    if (t == kNoSegment) return true;
    return s < t;
}

bool CBaseSortTool::operator()(const StTPLTimeDim* e, const StTPLTimeDim* f) const
{
    if (!e || !f) return false;
    int floorE = GetFloorRank(e->floor), floorF = GetFloorRank(f->floor);
    if (floorE != floorF) return floorE < floorF;
    if (e->segment != f->segment) return IsSegmentBefore(e->segment, f->segment);
    // The flag is passed as false, so time dimensions go by kind first even with a tool built
    // item-first.
    return ComparePaths(e->calcPath, f->calcPath, false) < 0;
}

bool CBaseSortTool::operator()(const CString* p, const CString* q) const
{
    if (!p || !q) return false;
    return ComparePaths(*p, *q, ItemFirst()) < 0;
}

int CTJSortTool::ComparePaths(const CString& p, const CString& q, bool itemFirst) const
{
    static const RankTable kinds = MakeTable(CivilKinds());
    static const RankTable items = MakeTable(CivilItems());
    CString pa, pb, pc, qa, qb, qc;
    SplitCivilPath(p, pa, pb, pc);
    SplitCivilPath(q, qa, qb, qc);
    int byItem = Compare(Rank(items, pc, 1000), Rank(items, qc, 1000));
    // Item-first lets the item decide ahead of both kinds. When the items rank equal the kinds
    // follow, and the last line can then return 0 because the item is already known to tie.
    if (itemFirst && byItem) return byItem;
    if (int r = Compare(Rank(kinds, pa, 99), Rank(kinds, qa, 99))) return r;
    if (int r = Compare(Rank(kinds, pb, 99), Rank(kinds, qb, 99))) return r;
    return itemFirst ? 0 : byItem;
}

int CGJSortTool::ComparePaths(const CString& p, const CString& q, bool) const
{
    static const RankTable kinds = MakeTable(RebarKinds());
    // A part starting with "*" gets 0, ahead of each listed kind. The table is a static local, so
    // the lambda can use it without a capture.
    auto rank = [](const CString& part) { return !part.IsEmpty() && part[0] == L'*' ? 0 : Rank(kinds, part, 99); };
    CString pa, pb, qa, qb;
    SplitRebarPath(p, pa, pb);
    SplitRebarPath(q, qa, qb);
    if (int r = Compare(rank(pa), rank(qa))) return r;
    return Compare(rank(pb), rank(qb));
}

int CAZSortTool::ComparePaths(const CString& p, const CString& q, bool itemFirst) const
{
    static const RankTable kinds = MakeTable(InstallKinds());
    static const RankTable items = MakeTable(InstallItems());
    CString pk, p1, p2, p3, p4, qk, q1, q2, q3, q4;
    SplitInstallPath(p, pk, p1, p2, p3, p4);
    SplitInstallPath(q, qk, q1, q2, q3, q4);
    int byKind = Compare(Rank(kinds, pk, 1000), Rank(kinds, qk, 1000));
    int byItem = Compare(Rank(items, p4, 1000), Rank(items, q4, 1000));
    if (itemFirst) return byItem ? byItem : byKind;
    // Kind and item are the only two levels here, since the key already holds discipline, category
    // and kind; the flag just swaps which one decides first.
    return byKind ? byKind : byItem;
}

void SortTimeDims(const CString& discipline, std::vector<const StTPLTimeDim*>& dims)
{
    // std::sort is not stable, so dimensions that tie on floor, segment and path ranks may come
    // out in either order.
    if (discipline == L"土建预算") std::sort(dims.begin(), dims.end(), CTJSortTool(false));
    else if (discipline == L"钢筋预算") std::sort(dims.begin(), dims.end(), CGJSortTool());
    else if (discipline == L"安装预算") std::sort(dims.begin(), dims.end(), CAZSortTool(false));
}

}  // namespace Timeline
