/*
 * Turns the bars, components and attributes of one rebar block into the text rows of its import
 * tables. Some tables gather keys or sums while they are fed and make their rows in BuildRows;
 * others append finished rows to m_rows at once. Both kinds take the project, tree node, time and
 * region keys from the one CGJKeys of the task, so rows of different tables carry equal keys for
 * equal texts. Feeding must be over before BuildRows, and the block's floor list must be filled
 * before a table loops over it.
 */
#include "GJTables.h"

#include <charconv>
#include <cmath>
#include <cwchar>
#include <string>

#include "GJItemTemplates.h"
#include "os/NumberFormat.h"

namespace GJBlock {

using BlockText::AppendRow;
using BlockText::IntText;
using BlockText::MakeFieldsKey;
using BlockText::RealText;

double RoundTo3Decimals(double x)
{
    // The number as "%.3f" writes it, read back (in the classic locale, as the number's text is): each
    // rebar row takes it, so the conversion is parsed once and no wide text is made.
    static const os::NumberSpec spec = [] {
        os::NumberSpec s;
        os::ParseNumberSpec("%.3f", s);
        return s;
    }();
    std::string text;
    // The small addition lifts a value that binary storage left just under a half step:
    // 1.2344999999 alone would print as 1.234, with the addition it prints as 1.235.
    os::AppendNumber(text, x + 0.000001, spec);
    double value = 0;
    // If the text cannot be read as a number, from_chars leaves value at 0 and that is returned.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Works on a copy, so the caller's text keeps its case and blanks.
CString TrimmedLower(const CString& text)
{
    CString t = text;
    t.Trim();
    t.MakeLower();
    return t;
}

// The marker counts wherever it stands in upper, but only leading ones are cut: "∮A" gives "∮*A",
// and "A∮B" gives "∮*A∮B". A lower level that has a name is left alone.
void ApplyFolderMarker(const CString& upper, CString& lower)
{
    if (upper.IsEmpty() || !lower.IsEmpty() || upper.Find(L"∮") < 0) return;
    CString name = upper;
    name.TrimLeft(L'∮');
    lower = CString(L"∮*") + name;
}

// References handed out by the key methods end here, so none may be kept from one run to the next.
void CGJKeys::Clear()
{
    m_projectIdMade = false;
    m_projectId.Empty();
    m_treeKeys.clear();
    m_timeKeys.clear();
    m_regionKeys.clear();
}

const CString& CGJKeys::ProjectId()
{
    // The flag, not an empty text, tells whether the id was fetched, so an empty id is also asked
    // for only once.
    if (!m_projectIdMade) {
        m_projectId = m_pTool->GetProjectIdText();
        m_projectIdMade = true;
    }
    return m_projectId;
}

// The cache knows only the floor, while the key also holds the block's two folders: these must be
// set before the first request and stay the same until Clear. The returned reference survives
// later additions, because a std::map does not move its entries.
const CString& CGJKeys::TreeNode(const CString& floor)
{
    auto it = m_treeKeys.find(floor);
    if (it != m_treeKeys.end()) return it->second;
    const GJ_V8::BlockInfo& info = *m_pTaskInfo->GetBlockInfo();
    return m_treeKeys.emplace(floor, MakeFieldsKey({ProjectId(), floor, info.typeFolder, info.subTypeFolder}))
        .first->second;
}

// The key contains the tree node key, so it changes with the block's folders as well as with the
// floor, region and category. The first column of the bimtimedim_gj rows is this key, and the
// other tables refer to those rows by it.
const CString& CGJKeys::Time(const CString& floor, const CString& region, const CString& category)
{
    auto it = m_timeKeys.find(std::tie(floor, region, category));
    if (it != m_timeKeys.end()) return it->second;
    CString key = MakeFieldsKey({TreeNode(floor), ProjectId(), floor, region, category, kRebarWord});
    return m_timeKeys.emplace(std::make_tuple(floor, region, category), std::move(key)).first->second;
}

// No floor goes into this key, so callers fetch it once, outside their floor loops.
const CString& CGJKeys::Region(const CString& region, const CString& category)
{
    auto it = m_regionKeys.find(std::tie(region, category));
    if (it != m_regionKeys.end()) return it->second;
    CString key = RegionKey(ProjectId(), region, category);
    return m_regionKeys.emplace(std::make_pair(region, category), std::move(key)).first->second;
}

// ---------------------------------------------------------------- floors, axes, component tree

CString CGJAppData_Area::BuildRows()
{
    CString rows;
    if (!m_bEnabled) return rows;
    const GJ_V8::BlockInfo& info = Info();
    const CString pid = ProjectId(), code = CheckCode();
    // Each row repeats the block's own floorCode and the length of the list; just the key and c
    // differ. Codes 1, 2 and 3 give three rows, each with the count 3.
    for (const CString& c : info.floorCodes) {
        AppendRow(rows,
                  {MakeFieldsKey({pid, c}), pid, info.floorCode, IntText(static_cast<int>(info.floorCodes.size())),
                   info.floorCode, info.floorName, c, RealText(info.floorArea), code, RealText(info.floorHeight), L"0",
                   L"0", L"0"},
                  true);
    }
    return rows;
}

// Writes every point once per floor code, so 2 codes and 5 points give 10 rows. The level text is
// part of the key; a code without a level still gets its rows, with that text empty.
CString CGJAppData_Axis::BuildRows()
{
    CString rows;
    if (!m_bEnabled) return rows;
    const GJ_V8::BlockInfo& info = Info();
    const CString pid = ProjectId(), server = m_pTool->GetServerInfo(), code = CheckCode();
    for (const CString& c : info.floorCodes) {
        auto level = info.floorLevels.find(c);
        const CString m = level == info.floorLevels.end() ? CString() : level->second;
        for (const GJ_V8::AxisJDPoint& p : m_points) {
            AppendRow(rows,
                      {MakeFieldsKey({pid, server, c, p.Text4, p.Text5, m}), pid, server, c, p.Text1, p.Text2, p.Text3,
                       p.Text4, p.Text5, m, code},
                      true);
        }
    }
    return rows;
}

CString CGJAppData_CompTree::BuildRows()
{
    CString rows;
    if (IsFloorBlock()) return rows;
    CString a = Info().floorKey, b = Info().typeFolder, c = Info().subTypeFolder;
    // The lower pair goes first, so that a marker made for b does not run on into c. With a = "∮X"
    // and b and c empty, c stays empty and b becomes "∮*X"; the other order would also make c
    // "∮**X".
    ApplyFolderMarker(b, c);
    ApplyFolderMarker(a, b);
    AppendRow(rows, {m_pTaskInfo->GetBlockIdKey(), ProjectId(), a, b, c, CheckCode()}, true);
    return rows;
}

// Changes the shared block info, not just this table: the other tables loop over the same
// floorCodes, and with an empty list they would write no floor rows. It must therefore run before
// them. A second call finds the list filled and only rebuilds m_floors.
void CGJAppData_QXCompTree::PrepareFloors()
{
    m_floors.clear();
    GJ_V8::BlockInfo& info = *m_pTaskInfo->GetBlockInfo();
    if (info.floorCodes.empty()) info.floorCodes.push_back(info.floorKey);
    for (const CString& c : info.floorCodes) m_floors.emplace_back(c, TreeNodeKey(c));
}

CString CGJAppData_QXCompTree::BuildRows()
{
    CString rows;
    if (IsFloorBlock()) return rows;
    CString a = Info().floorKey, b = Info().typeFolder, c = Info().subTypeFolder;
    ApplyFolderMarker(b, c);
    ApplyFolderMarker(a, b);
    const CString pid = ProjectId(), code = CheckCode();
    // The keys in m_floors were made from the folders as the block holds them, while b and c may
    // carry the marker here. Without PrepareFloors there are no rows.
    for (const auto& [f, k] : m_floors) AppendRow(rows, {k, pid, f, b, c, code}, true);
    return rows;
}

// ---------------------------------------------------------------- time tables

bool CGJAppData_BimTime::AddRebar(const GJ_V8::SteelBar_Rec& bar)
{
    // The set keeps one entry for all bars of a region and category: 100 bars in two such pairs on
    // 3 floors end as 6 rows.
    m_regions.emplace(bar.Region, bar.Category, kRebarWord);
    return true;
}

CString CGJAppData_BimTime::BuildRows()
{
    CString rows;
    const CString pid = ProjectId(), code = CheckCode();
    for (const auto& [g0, g1, g2] : m_regions) {
        for (const CString& c : Info().floorCodes) {
            const CString& n = TreeNodeKey(c);
            // g2 is the rebar word: the key is the floor's time key.
            AppendRow(rows,
                      {TimeKey(c, g0, g1), pid, n, c, g0, g1, g2, kNoDate, kNoDate, L"1", kNoDate, kNoDate, L"1", code},
                      true);
        }
    }
    return rows;
}

// The kind is compared without outer blanks and in lower case. Components of another kind are
// passed over, which is no failure, and repeated combinations fall together in the set.
bool CGJAppData_Vedivov::AddRebarComponent(const GJ_V8::SteelBar_Rec& bar, const GJ_V8::Component_Rec& component)
{
    if (TrimmedLower(component.Kind) == kDrawing)
        m_items.emplace(component.Text7, bar.Region, bar.Category, kRebarWord);
    return true;
}

CString CGJAppData_Vedivov::BuildRows()
{
    CString rows;
    const CString pid = ProjectId(), code = CheckCode();
    for (const auto& [q0, q1, q2, q3] : m_items) {
        // q3 is the rebar word: the key is the floor's time key.
        for (const CString& c : Info().floorCodes) AppendRow(rows, {pid, c, q0, code, TimeKey(c, q1, q2)}, true);
    }
    return rows;
}

// ---------------------------------------------------------------- quantity tables

bool CGJAppData_Items::AddRebarComponent(const GJ_V8::SteelBar_Rec& bar, const GJ_V8::Component_Rec& component,
                                         CGJItemTemplates& templates)
{
    std::vector<std::pair<CString, CString>> items;
    const bool matched =
        m_bills ? templates.MatchQD(Info(), bar, component, items) : templates.MatchDE(Info(), bar, component, items);
    // A bar without a matching item is normal: it adds nothing and the pass goes on.
    if (!matched) return true;
    // The cast comes first, so the product is formed in double and not in int.
    const double multiplier = static_cast<double>(bar.Count) * component.Count;
    const CString& r = RegionKeyOf(bar);
    // The floors are read while bars are added, not at the output, so the list must be complete
    // before the first bar. Every floor gets the full quantity, not a share of it.
    for (const CString& c : Info().floorCodes) {
        const CString &n = TreeNodeKey(c), &t = TimeKey(c, bar.Region, bar.Category);
        for (const auto& [item, unit] : items) {
            double base = 0;
            // With Real10 = 250 and a multiplier of 6, "t" adds 1.5 and "kg" 1500; with Int6 = 25,
            // "10个" adds 15. Another unit leaves base at 0, yet its entry is still made and gives
            // a row with whatever sum it holds.
            if (unit == L"t") base = bar.Real10 / 1000;
            else if (unit == L"kg") base = bar.Real10;
            else if (unit == L"个") base = bar.Int6;
            else if (unit == L"10个") base = bar.Int6 / 10.0;
            // The tree node key n is stored only with a new entry; that is enough, since t is
            // itself built from it. Two equal pairs in items meet the same entry and are both
            // added.
            auto it = m_sums.find(std::tie(item, r, t));
            if (it == m_sums.end()) it = m_sums.emplace(std::make_tuple(item, r, t), std::make_pair(n, 0.0)).first;
            it->second.second += base * multiplier;
        }
    }
    return true;
}

CString CGJAppData_Items::BuildRows()
{
    CString rows;
    const CString pid = ProjectId(), code = CheckCode();
    for (const auto& [key, value] : m_sums) {
        const auto& [i, r, t] = key;
        const CString& n = value.first;
        AppendRow(rows, {MakeFieldsKey({pid, i, n, r, t}), pid, i, n, r, t, RealText(value.second), code}, true);
    }
    return rows;
}

// Bars with diameters 12 and 12.000005 share an entry if their other fields agree, and the
// diameter of the first one added is the one written. 12 and 12.00002 are two kinds.
bool CGJAppData_SWL::KindLess::operator()(const KindKey& a, const KindKey& b) const
{
    if (std::fabs(a.diameter - b.diameter) > 0.00001) return a.diameter < b.diameter;
    if (a.barKind != b.barKind) return a.barKind < b.barKind;
    if (a.grade != b.grade) return a.grade < b.grade;
    return TextArchive::FieldsLess(std::tie(a.joint, a.region, a.category), std::tie(b.joint, b.region, b.category));
}

// Adds the bar's values times both counts: 4 bars in each of 2 components with Real10 = 3.5 and
// Int6 = 1 add 28 and 8. A new kind starts from zero.
bool CGJAppData_SWL::AddRebarComponent(const GJ_V8::Component_Rec& component, const GJ_V8::SteelBar_Rec& bar)
{
    const int multiplier = bar.Count * component.Count;
    KindKey key{bar.Diameter, bar.BarKind, bar.Grade, bar.JointType, bar.Region, bar.Category};
    auto [it, added] = m_kinds.try_emplace(std::move(key), 0.0, 0);
    it->second.first += multiplier * bar.Real10;
    it->second.second += multiplier * bar.Int6;
    return true;
}

CString CGJAppData_SWL::BuildRows()
{
    CString rows;
    const CString pid = ProjectId(), code = CheckCode();
    for (auto& [k, value] : m_kinds) {
        // Only the finished sum is rounded: three parts of 0.0004 give 0.0012 and so 0.001, where
        // rounding each part would give 0. Rounding an already rounded sum again does not change
        // it.
        value.first = RoundTo3Decimals(value.first);
        // These texts go into the row's key as well as its columns, so another number format here
        // could change the keys.
        const CString d = RealText(k.diameter), kind = RealText(k.barKind), grade = RealText(k.grade);
        const CString& r = m_pTaskInfo->Keys().Region(k.region, k.category);
        for (const CString& c : Info().floorCodes) {
            const CString &n = TreeNodeKey(c), &t = TimeKey(c, k.region, k.category);
            AppendRow(rows,
                      {MakeFieldsKey({pid, n, r, t, d, kind, grade, k.joint}), pid, n, r, t, d, kind, grade, k.joint,
                       IntText(value.second), RealText(value.first), code},
                      true);
        }
    }
    return rows;
}

// Writes one row per bar without merging or multiplying; the counts stand in columns of their own.
bool CGJAppData_XHLGCL::AddRebar(const GJ_V8::SteelBar_Rec& b, const CString& p)
{
    const CString &pid = ProjectId(), &r = RegionKeyOf(b);
    const CString diameter = RealText(b.Diameter), kind = IntText(b.BarKind), grade = IntText(b.Grade);
    // Int14 appears in the key alone and keeps bars apart that agree in the other key fields.
    const CString key =
        MakeFieldsKey({r, p, pid, b.Text28, b.Text19, b.Text20, diameter, kind, grade, b.JointType, IntText(b.Int14)});
    AppendRow(m_rows,
              {key, r, p, pid, b.Text28, b.Text19, diameter, kind, RealText(b.Real12), IntText(b.Count), grade,
               b.JointType, IntText(b.Int6), RealText(b.Real10), b.Text20, CheckCode()},
              true);
    return true;
}

// ---------------------------------------------------------------- elements and attributes

bool CGJAppData_Tuyuan::AddSameData(const GJ_V8::SameData_Rec& same, const CString& componentKey)
{
    // Nothing is merged here: the same record added twice gives two rows with one key.
    AppendRow(m_rows,
              {MakeFieldsKey({componentKey, same.Handle, same.Text3}), componentKey, Info().blockName, ProjectId(),
               same.Handle, same.Text3, CheckCode()},
              true);
    return true;
}

// Knows only the ids added to this same table, so the components must have been added first. The
// lookup uses find, so a miss stores no empty entry.
CString CGJAppData_Elements::GetComponentKey(int id)
{
    auto it = m_componentKeys.find(id);
    if (it != m_componentKeys.end()) return it->second;
    m_pTool->WriteLog(IntText(id) + L"非图形图元key为空");
    return CString();
}

// Hands the attribute key back through k1 and nests it in the component's own key k2. The count is
// not part of k2.
bool CGJAppData_TuyuanInfo::AddGraphicComponent(const GJ_V8::Component_Rec& x, const CString& pk, CString& k1)
{
    k1 = AttrKey(x.Text12);
    const CString k2 = MakeFieldsKey({k1, pk, Info().blockName, x.Text7});
    // An id that comes again replaces the stored key, while both rows stay.
    m_componentKeys[x.Int1] = k2;
    AppendRow(m_rows,
              {k2, k1, pk, Info().blockName, ProjectId(), x.Text4, L"", CheckCode(), IntText(x.Count), x.Text7, x.Text6,
               x.Text12},
              true);
    return true;
}

bool CGJAppData_Nograph::AddNonGraphicComponent(const GJ_V8::Component_Rec& x)
{
    const CString k1 = AttrKey(x.Text12);
    // The empty second field stands where the graphic components have their private key, which
    // keeps both keys in the same four-part form.
    const CString k2 = MakeFieldsKey({k1, L"", Info().blockName, x.Text7});
    m_componentKeys[x.Int1] = k2;
    AppendRow(m_rows, {k2, k1, Info().blockName, ProjectId(), x.Text4, L"", CheckCode(), IntText(x.Count), x.Text7},
              true);
    return true;
}

// Must run before AddComponents: both share m_keys, and a component's row with its empty text
// would otherwise take the key and shut out the attribute's text.
bool CGJAppData_AttrName::AddPublicAttributes(const std::set<GJ_V8::PubAttrRec>& attributes)
{
    for (const GJ_V8::PubAttrRec& r : attributes) {
        const CString key = AttrKey(r.Text1);
        // A repeated name keeps its first text; the later names are still written.
        if (!m_keys.insert(key).second) continue;
        AppendRow(m_rows,
                  {key, m_pTaskInfo->GetBlockIdKey(), ProjectId(), Info().floorCode, r.Text1, r.Text2, CheckCode()},
                  true);
    }
    return true;
}

// Gives each attribute key that has no row yet one with an empty text, so the components' keys are
// all present in the table.
bool CGJAppData_AttrName::AddComponents(const std::vector<GJ_V8::Component_Rec>& components)
{
    for (const GJ_V8::Component_Rec& x : components) {
        const CString key = AttrKey(x.Text12);
        if (m_keys.count(key)) continue;
        // Only a drawing is logged; the row is written for either kind.
        if (x.Kind == kDrawing) m_pTool->WriteLog(key + L"图元构件没有属性信息");
        m_keys.insert(key);
        AppendRow(m_rows, {key, m_pTaskInfo->GetBlockIdKey(), ProjectId(), Info().floorCode, x.Text4, L"", CheckCode()},
                  true);
    }
    return true;
}

// Text1 enters the key only, so two records with the same Text2 can give rows that differ in
// nothing but the key.
bool CGJAppData_PrivAttr::AddPrivateAttributes(const std::set<GJ_V8::PriAttrRec>& attributes)
{
    const CString pid = ProjectId();
    for (const GJ_V8::PriAttrRec& r : attributes)
        AppendRow(m_rows, {MakeFieldsKey({pid, r.Text1, r.Text2}), pid, r.Text2, CheckCode()}, true);
    return true;
}

}  // namespace GJBlock
