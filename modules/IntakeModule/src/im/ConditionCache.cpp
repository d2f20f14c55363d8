/*
 * Keeps the checked tree records of a range per discipline and translates them on demand.
 * GetConditions looks at mode first: the whole-model mode gives one filter on the model id, the
 * part mode one filter per field with checked keys, and other modes add nothing. The range text
 * and the import lists are built from the same records without looking at mode. The factory hands
 * out one shared object per discipline, so what one holder writes to mode, modelId and the lists
 * is what the next one reads.
 */
#include "ConditionCache.h"

#include <algorithm>

#include "CommonKit/StringUtils.h"
#include "Intake/IntakeShow.h"

namespace IntakeModule {

namespace {

// A partly checked parent (state 2) does not count: its key would widen the filter to children the
// user left unchecked.
bool Checked(const NodeStateRecord& record) { return record.checkState == 3; }

// An empty list gives false, so a range just after Reset does not pass as chosen.
bool AnyChecked(const NodeStateList& list) { return std::any_of(list.begin(), list.end(), Checked); }

// The whole keys of the checked records with a key, in list order.
std::vector<CString> CheckedKeys(const NodeStateList& list)
{
    std::vector<CString> keys;
    for (const NodeStateRecord& record : list)
        if (Checked(record) && !record.key.IsEmpty()) keys.push_back(record.key);
    return keys;
}

// The last key parts of the checked records with a key, in list order.
std::vector<CString> CheckedLastParts(const NodeStateList& list)
{
    // Two keys ending in the same part give that part twice; repeats are not removed here.
    std::vector<CString> parts;
    for (const NodeStateRecord& record : list)
        if (Checked(record) && !record.key.IsEmpty()) parts.push_back(LastKeyPart(record.key));
    return parts;
}

void AppendIfAny(const wchar_t* field, std::vector<CString> values, std::vector<ConditionFilter>& filters)
{
    // A field with nothing checked adds no filter at all, instead of one with an empty value list.
    if (!values.empty()) filters.push_back(ConditionFilter{field, L"==", std::move(values)});
}

bool StartsWith(const std::vector<CString>& path, const std::vector<CString>& head)
{
    // The size test has to come first, since std::equal reads head.size() elements of path. A path
    // also starts with itself: head {A} matches both {A} and {A, B}.
    return path.size() >= head.size() && std::equal(head.begin(), head.end(), path.begin());
}

CString FirstPathText(const NodeStateRecord& record) { return record.path.empty() ? CString() : record.path.front(); }

// Civil and installation: a checked partition's first path text joins unless the text holds it already.
void UnseenPartitionNames(const NodeStateList& partitions, CString& text)
{
    // Text already in the caller's string counts as seen: starting from "A", the checked names A,
    // B, B give "A;B".
    for (const NodeStateRecord& record : partitions) {
        if (!Checked(record)) continue;
        const CString name = FirstPathText(record);
        if (text.IsEmpty()) text += name;
        else if (text.Find(name) < 0) text += L";" + name;
    }
}

}  // namespace

std::vector<CString> KeyParts(const CString& key)
{
    std::vector<CString> parts;
    TKVX_TOOLBOX::SplitCString(key, L"&", parts);
    return parts;
}

CString LastKeyPart(const CString& key)
{
    const std::vector<CString> parts = KeyParts(key);
    return parts.empty() ? CString() : parts.back();
}

CString AfterLastAmpersand(const CString& key)
{
    // For "a&b&c" the last "&" is at 3 and Mid(4) gives "c"; a key that ends in "&" gives an empty
    // text.
    const int cut = key.ReverseFind(L'&');
    return cut < 0 ? key : key.Mid(cut + 1);
}

Discipline DisciplineOf(const CString& text)
{
    if (text == L"土建预算") return kCivil;
    if (text == L"钢筋预算") return kRebar;
    if (text == L"安装预算") return kInstall;
    return kNoDiscipline;
}

void CCondtionBase::Reset()
{
    // The object is shared through the factory, so this empties the range for each holder of the
    // pointer. Keeping modelId lets the dialog set the model first and reset afterwards.
    mode = kNothingChosen;
    list1.clear();
    list2.clear();
    list3.clear();
    list4.clear();
}

void CCondtionBase::AppendWholeModel(const wchar_t* field, std::vector<ConditionFilter>& filters) const
{
    // Filter values are texts, so model 42 is sent as "42".
    filters.push_back(ConditionFilter{field, L"==", {CString(std::to_wstring(modelId))}});
}

// Civil -------------------------------------------------------------------------------------------

void CTJCondtionCache::GetConditions(std::vector<ConditionFilter>& filters)
{
    if (mode == kWholeModel) return AppendWholeModel(L"TJ_Proj", filters);
    if (mode != kPartRange) return;

    // A checked floor (path length 1, or deeper than 3) stands for everything below it; checked
    // records of length 2 and 3 keep their checked descendants.
    NodeStateList sorted = list1;
    // Sorting by path length puts ancestors before their descendants, which the pass below needs
    // because it only removes later records. The sort works on a copy, so list1 keeps its own
    // order for ApplyToImport.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NodeStateRecord& a, const NodeStateRecord& b) { return a.path.size() < b.path.size(); });
    for (size_t i = 0; i < sorted.size(); ++i) {
        const size_t length = sorted[i].path.size();
        if (!Checked(sorted[i]) || length == 2 || length == 3) continue;
        const std::vector<CString> head = sorted[i].path;
        // Removal starts behind record i, so the record standing for the group stays. With {F1}
        // and {F1, X, Y} checked, the second goes and only the key of F1 reaches the query.
        sorted.erase(std::remove_if(sorted.begin() + static_cast<std::ptrdiff_t>(i) + 1, sorted.end(),
                                    [&](const NodeStateRecord& r) { return StartsWith(r.path, head); }),
                     sorted.end());
    }
    std::vector<CString> floors, metas;
    for (const NodeStateRecord& record : sorted) {
        if (!Checked(record) || record.key.IsEmpty()) continue;
        const size_t length = record.path.size();
        // A checked record of length 2 gives no value itself; its checked descendants of length 3
        // and 4 do, under TJ_Meta.
        if (length == 1) floors.push_back(record.key);
        else if (length == 3 || length == 4) metas.push_back(record.key);
    }
    AppendIfAny(L"TJ_Floor", std::move(floors), filters);
    AppendIfAny(L"TJ_Meta", std::move(metas), filters);
    AppendIfAny(L"Partition", CheckedKeys(list2), filters);
}

void CTJCondtionCache::GetRangeText(CString& text) { UnseenPartitionNames(list2, text); }

bool CTJCondtionCache::IsComplete()
{
    // A checked partition is required in both modes, and the part mode needs a checked record of
    // the first tree as well.
    return AnyChecked(list2) && (mode == kWholeModel || (mode == kPartRange && AnyChecked(list1)));
}

void CTJCondtionCache::ApplyToImport(IIntakeShow* show)
{
    if (!show) return;
    // The second-level partitions, and the first-level ones with no second level below them (a
    // partition without a type, such as 未分区, which the query of the same range reads too).
    const auto hasSecondLevel = [this](const CString& first) {
        // Second-level records count here whether checked or not.
        return std::any_of(list2.begin(), list2.end(),
                           [&](const NodeStateRecord& r) { return r.path.size() == 2 && r.path[0] == first; });
    };
    std::vector<std::pair<CString, CString>> partitions;
    for (const NodeStateRecord& record : list2) {
        if (!Checked(record)) continue;
        if (record.path.size() == 2) partitions.emplace_back(record.path[0], record.path[1]);
        else if (record.path.size() == 1 && !hasSecondLevel(record.path[0]))
            partitions.emplace_back(record.path[0], CString());
    }
    show->SetParamList1(partitions);

    // A record per component level (path length 3): its checked components, or itself when checked.
    std::vector<intake::StConditionFc> floors;
    for (const NodeStateRecord& record : list1) {
        if (record.path.size() != 3) continue;
        intake::StConditionFc floor;
        // The last character of the top-level text is cut off: "12F" becomes "12".
        floor.first = record.path[0].Left(record.path[0].GetLength() - 1);
        for (const NodeStateRecord& part : list1)
            if (part.path.size() == 4 && Checked(part) && StartsWith(part.path, record.path))
                floor.subs.push_back(AfterLastAmpersand(part.key));
        // A level is passed on either by its checked components in subs or, when there are none,
        // by its own key in second. An unchecked level without checked components is left out.
        if (floor.subs.empty()) {
            if (!Checked(record) || record.key.IsEmpty()) continue;
            floor.second = AfterLastAmpersand(record.key);
        }
        floors.push_back(std::move(floor));
    }
    show->SetParamList3(floors);
}

// Rebar -------------------------------------------------------------------------------------------

void CGJCondtionCache::GetConditions(std::vector<ConditionFilter>& filters)
{
    if (mode == kWholeModel) return AppendWholeModel(L"gj_ppid", filters);
    if (mode != kPartRange) return;
    AppendIfAny(L"gj_projtreedim", CheckedKeys(list1), filters);
    AppendIfAny(L"gj_partition", CheckedKeys(list2), filters);
}

void CGJCondtionCache::GetRangeText(CString& text)
{
    // Repeats next to each other are dropped.
    CString last;
    // Only the previous checked name is compared, so A, A, B, A gives "A;B;A".
    for (const NodeStateRecord& record : list2) {
        if (!Checked(record)) continue;
        const CString name = FirstPathText(record);
        if (text.IsEmpty()) text += name;
        else if (name == last) continue;
        else text += L";" + name;
        last = name;
    }
}

// The whole-model mode is complete by itself; otherwise both trees need a checked record.
bool CGJCondtionCache::IsComplete() { return mode == kWholeModel || (AnyChecked(list2) && AnyChecked(list1)); }

void CGJCondtionCache::ApplyToImport(IIntakeShow* show)
{
    if (!show) return;
    show->SetParamList2(CheckedLastParts(list2));
    show->SetParamList5(CheckedLastParts(list1));
}

// Installation ------------------------------------------------------------------------------------

void CAZCondtionCache::GetConditions(std::vector<ConditionFilter>& filters)
{
    if (mode == kWholeModel) return AppendWholeModel(L"azprojid", filters);
    if (mode != kPartRange) return;
    AppendIfAny(L"Partition", CheckedKeys(list2), filters);
    AppendIfAny(L"azprof", CheckedKeys(list1), filters);
    AppendIfAny(L"azfloor", CheckedKeys(list3), filters);
    AppendIfAny(L"azsys", CheckedKeys(list4), filters);
}

void CAZCondtionCache::GetRangeText(CString& text) { UnseenPartitionNames(list2, text); }

bool CAZCondtionCache::IsComplete()
{
    // The mode plays no part: all four trees need a checked record, even for the whole model.
    return AnyChecked(list2) && AnyChecked(list1) && AnyChecked(list3) && AnyChecked(list4);
}

void CAZCondtionCache::ApplyToImport(IIntakeShow* show)
{
    if (!show) return;
    // A partition key of one part names no partition the import knows: it gives no pair.
    std::vector<std::pair<CString, CString>> partitions;
    for (const NodeStateRecord& record : list2) {
        if (!Checked(record) || record.key.IsEmpty()) continue;
        const std::vector<CString> parts = KeyParts(record.key);
        // "m&p" gives the pair (p, empty) and "m&p&q" gives (p, q); longer keys use their last two
        // parts.
        if (parts.size() == 2) partitions.emplace_back(parts[1], CString());
        else if (parts.size() >= 3) partitions.emplace_back(parts[parts.size() - 2], parts.back());
    }
    show->SetParamList1(partitions);
    show->SetParamList0(CheckedLastParts(list3));
    show->SetParamList5(CheckedLastParts(list1));
    std::vector<CString> systems;
    for (const NodeStateRecord& record : list4) {
        // Systems are cut at the first "&", not the last: "a&b&c" gives "b&c". A key without "&"
        // is skipped.
        const int amp = record.key.Find(L'&');
        if (Checked(record) && amp >= 0) systems.push_back(record.key.Mid(amp + 1));
    }
    show->SetParamList4(systems);
}

// The factory -------------------------------------------------------------------------------------

CCondtionFactory& CCondtionFactory::Instance()
{
    static CCondtionFactory factory;
    return factory;
}

CCondtionBase* CCondtionFactory::GetCache(Discipline discipline)
{
    // The enum value is the array index, so a new discipline needs a larger m_caches. The
    // reference lets the assignments below fill the slot itself.
    std::unique_ptr<CCondtionBase>& cache = m_caches[discipline];
    if (!cache) {
        switch (discipline) {
        case kCivil: cache = std::make_unique<CTJCondtionCache>(); break;
        case kRebar: cache = std::make_unique<CGJCondtionCache>(); break;
        case kInstall: cache = std::make_unique<CAZCondtionCache>(); break;
        default: return nullptr;
        }
    }
    // The factory keeps ownership; callers must not delete the pointer.
    return cache.get();
}

}  // namespace IntakeModule
