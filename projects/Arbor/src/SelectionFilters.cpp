/*
 * Turns the checked items of the two trees into named lists of values for the analyses. The kind
 * picks either the cost path, which starts from the checked cost units, or the quantity path,
 * which starts from the model ids of one discipline. On both, something checked whole adds just
 * its own id, while something partly checked has its saved tree states loaded and adds keys for
 * the entries that count there. Filter objects live for a single request and gather values before
 * they append to the output, mostly leaving out filters that stayed empty.
 */
#include "SelectionFilters.h"

#include <algorithm>
#include <cwchar>

#include "TreeStateStore.h"

namespace {

const wchar_t* const kEqual = L"==";

StDimFilter Named(const wchar_t* name, const wchar_t* mode = kEqual)
{
    StDimFilter filter;
    filter.name = name;
    filter.mode = mode;
    return filter;
}

void AppendIfAny(std::vector<StDimFilter>& out, const StDimFilter& filter)
{
    // A filter with no values is left out entirely, so the output holds no entry for a level at
    // which nothing was chosen.
    if (!filter.values.empty()) out.push_back(filter);
}

CString Decimal(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// id&text1[&text2[&text3]] for a path of one to three texts; empty for any other length.
CString JoinedKey(const CString& id, const std::vector<CString>& path)
{
    // For id 12 and the path F1, Wall the key is 12&F1&Wall.
    CString key;
    switch (path.size()) {
    case 1: key.Format(L"%s&%s", id.GetString(), path[0].GetString()); break;
    case 2: key.Format(L"%s&%s&%s", id.GetString(), path[0].GetString(), path[1].GetString()); break;
    case 3:
        key.Format(L"%s&%s&%s&%s", id.GetString(), path[0].GetString(), path[1].GetString(), path[2].GetString());
        break;
    default: break;
    }
    return key;
}

// A fully checked entry hides every later entry below (or equal to) its path; a partly checked one
// hides nothing.
void PruneCovered(std::vector<TreePathState>& list)
{
    // Shorter paths come first, so an ancestor stands before its descendants and one forward pass
    // finds everything it covers. Being stable, the sort keeps the saved order among paths of
    // equal length.
    std::stable_sort(list.begin(), list.end(),
                     [](const TreePathState& a, const TreePathState& b) { return a.path.size() < b.path.size(); });
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].state != 3) continue;
        const std::vector<CString>& head = list[i].path;
        // Going from the back, an erase moves only entries that were already looked at. With A
        // (3), C (2), A/B (3) and C/D (3), A removes A/B, while C is only partly checked and
        // leaves C/D in place.
        for (size_t j = list.size() - 1; j > i; --j) {
            const std::vector<CString>& path = list[j].path;
            if (path.size() >= head.size() && std::equal(head.begin(), head.end(), path.begin()))
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }
}

// An empty factory stands for a default-constructed store.
CTreeStateStore NewStore(const StateStoreFactory& stores) { return stores ? stores() : CTreeStateStore(); }

// The cost side: the checked cost unit projects and their saved sub-tree states.
class CQXZJFilter {
public:
    CQXZJFilter(std::vector<ZJUnitProjSel> selections, const StateStoreFactory& stores)
        : m_selections(std::move(selections)), m_stores(stores)
    {}

    void BuildUnitProjFilter(std::vector<StDimFilter>& out) const
    {
        StDimFilter filter = Named(L"UnitProjID", L"1");
        for (const ZJUnitProjSel& selection : m_selections) filter.values.push_back(selection.strId);
        // Appended even when no cost unit is checked, unlike the model filters, which are dropped
        // when empty.
        out.push_back(filter);
    }

    // Adds to m_filters without clearing it, so an object is good for one call; a second call
    // would repeat the values.
    void BuildModelFilters(std::vector<StDimFilter>& out)
    {
        for (const ZJUnitProjSel& selection : m_selections) {
            if (selection.nState == 3) {
                m_filters[kUnitProj].values.push_back(selection.strId);
                // The whole cost unit is taken by its id, so its parts must not be added again
                // below.
                continue;
            }
            for (const auto& [name, state] : selection.parts) {
                if (name == L"土建") {
                    // A part checked whole needs only the cost unit's id; one partly checked is
                    // resolved through its saved sub-tree states.
                    if (state == 3) m_filters[kTJAll].values.push_back(selection.strId);
                    else if (state == 2) AddLeveled(selection.strId, &CTreeStateStore::LoadZJTJ, kTJAll);
                } else if (name == L"钢筋") {
                    if (state == 3) m_filters[kGJAll].values.push_back(selection.strId);
                    else if (state == 2) AddLeveled(selection.strId, &CTreeStateStore::LoadZJGJ, kGJAll);
                } else if (name == L"安装") {
                    if (state == 3) m_filters[kAZAll].values.push_back(selection.strId);
                    else if (state == 2) AddInstallation(selection.strId);
                } else if (name == L"其他" && state == 3) {
                    m_filters[kNoModel].values.push_back(selection.strId);
                }
            }
        }
        // The filters come out in the order of Index, whatever order the cost units and parts were
        // met in.
        for (const StDimFilter& filter : m_filters) AppendIfAny(out, filter);
    }

private:
    // The order carries meaning: AddPaths reaches a filter by adding the path length to a base
    // index, so the three levels must directly follow their base. The names in the initializer of
    // m_filters must stand in the same order.
    enum Index {
        kUnitProj,
        kTJAll,
        kTJFloor,
        kTJCom,
        kTJMeta,
        kGJAll,
        kGJFirst,
        kGJSec,
        kGJLeaf,
        kAZAll,
        kAZFloor,
        kAZProf,
        kAZCom,
        kAZMeta,
        kAZSys,
        kNoModel,
        kCount
    };
    using Load = bool (CTreeStateStore::*)(std::vector<TreePathState>&, const CString&);

    // The saved paths of one, two and three texts go to the three filters after `all`.
    void AddLeveled(const CString& id, Load load, Index all)
    {
        std::vector<TreePathState> list;
        CTreeStateStore store = NewStore(m_stores);
        // When the saved states cannot be loaded, this part of the cost unit adds nothing.
        if (!(store.*load)(list, id)) return;
        // Pruning comes before the keys are built; otherwise a floor and the components below it
        // would both be selected.
        PruneCovered(list);
        AddPaths(id, list, all);
    }

    void AddPaths(const CString& id, const std::vector<TreePathState>& list, Index all)
    {
        for (const TreePathState& entry : list) {
            // The length check also keeps the index inside the group of three. Partly checked
            // entries are skipped because their checked descendants have entries of their own
            // length.
            if (entry.state != 3 || entry.path.empty() || entry.path.size() > 3) continue;
            // With kTJAll as base, a path of two texts lands on kTJCom, two places further on.
            m_filters[all + entry.path.size()].values.push_back(JoinedKey(id, entry.path));
        }
    }

    void AddInstallation(const CString& id)
    {
        std::vector<TreePathState> floors, professions, systems;
        // All three lists must load before anything is added, so a failed read never leaves the
        // part with only some of its trees.
        if (!NewStore(m_stores).LoadZJAZFloor(floors, id) || !NewStore(m_stores).LoadZJAZProf(professions, id) ||
            !NewStore(m_stores).LoadZJAZSys(systems, id))
            return;
        // Only the professions have several levels that can cover one another; from the floors
        // only paths of a single text are used.
        PruneCovered(professions);
        for (const TreePathState& entry : floors)
            if (entry.state == 3 && entry.path.size() == 1)
                m_filters[kAZFloor].values.push_back(JoinedKey(id, entry.path));
        AddPaths(id, professions, kAZFloor);  // one text: Prof, two: Com, three: Meta
        for (const TreePathState& entry : systems) {
            // Systems are keyed by their item number instead of their path texts, so an entry with
            // number 0 has nothing to be named by and is skipped.
            if (entry.state != 3 || entry.itemData == 0) continue;
            CString key;
            key.Format(L"%s&%d", id.GetString(), static_cast<int>(entry.itemData));
            m_filters[kAZSys].values.push_back(key);
        }
    }

    std::vector<ZJUnitProjSel> m_selections;
    // Held by reference, so the factory must outlive this object. The entry functions keep to that
    // by using the object only within their own call.
    const StateStoreFactory& m_stores;
    StDimFilter m_filters[kCount] = {
        Named(L"ZJ_UnitProj"),     Named(L"ZJ_TJModel_All"),  Named(L"ZJ_TJModel_Floor"), Named(L"ZJ_TJModel_Com"),
        Named(L"ZJ_TJModel_Meta"), Named(L"ZJ_GJModel_All"),  Named(L"ZJ_GJModel_First"), Named(L"ZJ_GJModel_Sec"),
        Named(L"ZJ_GJModel_Leaf"), Named(L"ZJ_AZModel_All"),  Named(L"ZJ_AZModel_Floor"), Named(L"ZJ_AZModel_Prof"),
        Named(L"ZJ_AZModel_Com"),  Named(L"ZJ_AZModel_Meta"), Named(L"ZJ_AZModel_Sys"),   Named(L"ZJ_NOModel"),
    };
};

// The quantity side: the checked models of one discipline and their saved condition trees.
class CQXSLFilter {
public:
    // The values index kKindTexts in Fill, so the two orders must change together.
    enum Discipline { kRebar, kInstallation, kCivil };

    CQXSLFilter(Discipline discipline, const StateStoreFactory& stores) : m_discipline(discipline), m_stores(stores) {}

    // Must run before either Build method, as both work from the model ids it stores: m_full adds
    // ids directly, m_partial names the models whose saved trees are read.
    void Fill(ISelectionSource& source)
    {
        static const wchar_t* const kKindTexts[] = {L"钢筋预算", L"安装预算", L"土建预算"};
        source.GetModelIdsByKind(kKindTexts[m_discipline], m_full, m_partial);
    }

    void BuildItemFilters(std::vector<StDimFilter>& out)
    {
        switch (m_discipline) {
        case kRebar: BuildRebarItems(out); break;
        case kCivil: BuildCivilItems(out); break;
        case kInstallation: BuildInstallationItems(out); break;
        }
    }

    void BuildAreaFilters(std::vector<StDimFilter>& out)
    {
        StDimFilter models = FullModels(L"PPid");
        StDimFilter floors = Named(L"PPId_Floor");
        const int treeIndex = 1;  // the floors: "flrtree" of installation, "comptree" of the others
        const int floorType = m_discipline == kRebar ? 27 : m_discipline == kCivil ? 20 : 36;
        for (int id : m_partial) {
            for (const TreeKeyState& entry : Load(id, treeIndex)) {
                // A partly checked floor counts here as well, because an area is touched as soon
                // as something in it is chosen; the item filters below accept only state 3.
                if ((entry.state != 2 && entry.state != 3) || TypeOf(entry) != floorType) continue;
                if (m_discipline == kRebar) {
                    CString key = entry.key;
                    // Rebar floors are identified by the entry's key with its separators changed,
                    // so 5$2 becomes 5&2. The other disciplines use the dimkey attribute.
                    key.Replace(L"$", L"&");
                    floors.values.push_back(key);
                } else {
                    floors.values.push_back(DimKeyOf(entry));
                }
            }
        }
        // The order of the two filters depends on the discipline: models first for rebar, floors
        // first for the others.
        if (m_discipline == kRebar) {
            AppendIfAny(out, models);
            AppendIfAny(out, floors);
        } else {
            AppendIfAny(out, floors);
            AppendIfAny(out, models);
        }
    }

private:
    static CString DimKeyOf(const TreeKeyState& entry)
    {
        auto found = entry.attributes.find(L"dimkey");
        // A missing attribute reads as an empty text, which callers test for before they use the
        // key.
        return found == entry.attributes.end() ? CString() : found->second;
    }
    static int TypeOf(const TreeKeyState& entry)
    {
        auto found = entry.attributes.find(L"type");
        // A missing type, or one that does not start with a number, reads as 0 and so matches none
        // of the type numbers compared against here.
        return found == entry.attributes.end() ? 0 : static_cast<int>(std::wcstol(found->second.c_str(), nullptr, 10));
    }

    StDimFilter FullModels(const wchar_t* name) const
    {
        StDimFilter filter = Named(name);
        for (int id : m_full) filter.values.push_back(Decimal(id));
        return filter;
    }

    // A list that cannot be loaded reads as empty: that model adds nothing.
    std::vector<TreeKeyState> Load(int id, int treeIndex) const
    {
        std::vector<TreeKeyState> list;
        CTreeStateStore store = NewStore(m_stores);
        bool loaded = false;
        switch (m_discipline) {
        case kRebar: loaded = store.LoadGJTree(list, id, treeIndex); break;
        case kCivil: loaded = store.LoadTJTree(list, id, treeIndex); break;
        case kInstallation: loaded = store.LoadAZTree(list, id, treeIndex); break;
        }
        // A failed load may have left entries behind; clearing them keeps half-read states out of
        // the filters.
        if (!loaded) list.clear();
        return list;
    }

    void BuildRebarItems(std::vector<StDimFilter>& out) const
    {
        StDimFilter partitions = Named(L"gj_partition"), dims = Named(L"gj_projtreedim");
        for (int id : m_partial) {
            // Tree 0 gives the partitions and tree 1 the remaining dimensions. Entries without a
            // dimkey are skipped, since they would add an empty value.
            for (const TreeKeyState& entry : Load(id, 0))
                if (entry.state == 3 && !DimKeyOf(entry).IsEmpty()) partitions.values.push_back(DimKeyOf(entry));
            for (const TreeKeyState& entry : Load(id, 1))
                if (entry.state == 3 && !DimKeyOf(entry).IsEmpty()) dims.values.push_back(DimKeyOf(entry));
        }
        AppendIfAny(out, FullModels(L"gj_ppid"));
        AppendIfAny(out, partitions);
        AppendIfAny(out, dims);
    }

    void BuildCivilItems(std::vector<StDimFilter>& out) const
    {
        AppendIfAny(out, FullModels(L"TJ_Proj"));
        StDimFilter partitions = Named(L"Partition"), floors = Named(L"TJ_Floor"), metas = Named(L"TJ_Meta");
        for (int id : m_partial) {
            for (const TreeKeyState& entry : Load(id, 0))
                if (entry.state == 3 && !DimKeyOf(entry).IsEmpty()) partitions.values.push_back(DimKeyOf(entry));
            // A floor is noticed only if its entry comes before those of its components, because
            // the test below looks at the floors gathered so far.
            for (const TreeKeyState& entry : Load(id, 1)) {
                const CString dimKey = DimKeyOf(entry);
                if (entry.state != 3 || dimKey.IsEmpty()) continue;
                const int type = TypeOf(entry);
                if (type == 20) {
                    floors.values.push_back(dimKey);
                } else if (type == 22 || type == 23) {
                    // A component under a floor taken whole is already in that floor.
                    const bool inFloor = std::any_of(floors.values.begin(), floors.values.end(),
                                                     [&](const CString& floor) { return dimKey.Find(floor) >= 0; });
                    if (!inFloor) metas.values.push_back(dimKey);
                }
            }
        }
        AppendIfAny(out, partitions);
        AppendIfAny(out, floors);
        AppendIfAny(out, metas);
    }

    void BuildInstallationItems(std::vector<StDimFilter>& out) const
    {
        AppendIfAny(out, FullModels(L"azprojid"));
        StDimFilter floors = Named(L"azfloor"), professions = Named(L"azprof"), systems = Named(L"azsys"),
                    partitions = Named(L"Partition");
        struct Tree {
            int index;
            int type;  // 0: any type, with a dimkey
            StDimFilter* filter;
        };
        // Each row ties a saved tree to the type it accepts and the filter it feeds. The pointers
        // refer to the locals above, so the table must not leave this function.
        const Tree trees[] = {{0, 34, &partitions}, {1, 36, &floors}, {2, 39, &professions}, {3, 0, &systems}};
        for (int id : m_partial) {
            for (const Tree& tree : trees) {
                for (const TreeKeyState& entry : Load(id, tree.index)) {
                    if (entry.state != 3) continue;
                    const CString dimKey = DimKeyOf(entry);
                    // An entry of type 36 is taken from tree 1 but passed over in tree 2, which
                    // wants 39. Tree 3 does not look at the type.
                    if (tree.type ? TypeOf(entry) == tree.type : !dimKey.IsEmpty())
                        tree.filter->values.push_back(dimKey);
                }
            }
        }
        AppendIfAny(out, floors);
        AppendIfAny(out, professions);
        AppendIfAny(out, systems);
        AppendIfAny(out, partitions);
    }

    Discipline m_discipline;
    const StateStoreFactory& m_stores;
    std::vector<int> m_full;
    std::vector<int> m_partial;
};

bool IsCostKind(int kind) { return kind >= 3 && kind <= 5; }

// The quantity discipline of a kind from 6 to 18.
bool DisciplineOf(int kind, CQXSLFilter::Discipline& discipline)
{
    // Kind 8 gives rebar, 12 installation and 16 civil. On false the output argument is left as it
    // was, so callers must not read it.
    if (kind >= 6 && kind <= 9) discipline = CQXSLFilter::kRebar;
    else if (kind >= 10 && kind <= 14) discipline = CQXSLFilter::kInstallation;
    else if (kind >= 15 && kind <= 18) discipline = CQXSLFilter::kCivil;
    else return false;
    return true;
}

}  // namespace

namespace selectionfilters {

void GetSelectedItems(int analysisKind, ISelectionSource& source, std::vector<StDimFilter>& filters,
                      const StateStoreFactory& stores)
{
    // Cleared before the kind is examined, so an unsupported kind returns an empty list and not
    // the values of an earlier request.
    filters.clear();
    if (IsCostKind(analysisKind)) {
        std::vector<ZJUnitProjSel> selections;
        source.GetCheckedCostModels(selections);
        // The temporary lasts until the end of this statement, which is long enough because
        // BuildModelFilters copies its filters into the output.
        CQXZJFilter(std::move(selections), stores).BuildModelFilters(filters);
        return;
    }
    CQXSLFilter::Discipline discipline;
    // The discipline has no value yet at this point, so returning here is what keeps it from being
    // read unset.
    if (!DisciplineOf(analysisKind, discipline)) return;
    CQXSLFilter filter(discipline, stores);
    filter.Fill(source);
    filter.BuildItemFilters(filters);
}

void GetSelectedAreas(int analysisKind, ISelectionSource& source, std::vector<StDimFilter>& filters,
                      const StateStoreFactory& stores)
{
    filters.clear();
    if (IsCostKind(analysisKind)) {
        std::vector<ZJUnitProjSel> selections;
        source.GetCheckedCostModels(selections);
        // For cost kinds the area is just the set of checked cost units, whether wholly or partly
        // checked; their saved sub-tree states are not read.
        CQXZJFilter(std::move(selections), stores).BuildUnitProjFilter(filters);
        return;
    }
    CQXSLFilter::Discipline discipline;
    if (!DisciplineOf(analysisKind, discipline)) return;
    CQXSLFilter filter(discipline, stores);
    filter.Fill(source);
    // Uses the same model ids as the item filters, but reads only the floor tree of the partly
    // checked models.
    filter.BuildAreaFilters(filters);
}

}  // namespace selectionfilters
