/*
 * Stores which category kinds show their names for each component group, and composes category
 * texts by that choice. The map lives in the project's ProjInfo.ini as two parallel sections, one
 * with the groups and one with their kinds, tied by the same TypeId number. LoadSetting puts the
 * map in m_map, GetCategoryName consults it, and ClearSetting drops it. Wherever no map or no
 * group applies, the text falls back to values without names.
 */
#include "tool/DeCategoryShowSetting.h"

#include <functional>

#include "formula/WStrHelpers.h"
#include "os/Profile.h"
#include "tool/ComTool.h"

namespace {

const wchar_t kTypeSection[] = L"DeCategoryShowConfigType";
const wchar_t kDetailSection[] = L"DeCategoryShowConfigDetail";
// Limits on what a load takes back: a longer group name returns cut and then no longer equals the
// group in the type table.
constexpr int kGroupNameChars = 31;
constexpr int kKindListChars = 20479;

CString IniFile(const CString& folder) { return folder + L"/ProjInfo.ini"; }
CString Key(int i) { return CString::Formatted(L"TypeId%d", i); }

// One piece per item: "name:value" when its name is shown, else the value; "<kind>" for an item
// with a kind but no name; nothing for an item with neither. Joined with ";".
CString Compose(const std::vector<ParamItem>& items, const std::function<bool(const ParamItem&)>& showName)
{
    CString out;
    for (const auto& item : items) {
        CString piece;
        // {材质, 混凝土, C20} gives "混凝土:C20" or just "C20"; {做法, empty, 现浇} gives "<做法>", its value
        // left out.
        if (!item.Part2.empty()) piece = showName(item) ? item.Part2 + L":" + item.Part3 : item.Part3;
        else if (!item.Part1.empty()) piece = L"<" + item.Part1 + L">";
        // Also drops an item whose name is hidden and whose value is empty, so no doubled ";"
        // appears.
        if (piece.empty()) continue;
        if (!out.empty()) out += L";";
        out += piece;
    }
    return out;
}

}  // namespace

bool CQVDMDeCategroryShowSetting::SaveSetting(const CString& projectFolder, const CategoryShowMap& map)
{
    const CString file = IniFile(projectFolder);
    // Both sections go first; otherwise a shorter map would leave old TypeId keys behind.
    os::DeletePrivateProfileSection(kTypeSection, file);
    os::DeletePrivateProfileSection(kDetailSection, file);
    // With no sections left, both counts read as 0 and a load succeeds with an empty map.
    if (map.empty()) return true;
    const CString count = CString::Formatted(L"%d", static_cast<int>(map.size()));
    os::WritePrivateProfileString(kTypeSection, L"Count", count, file);
    os::WritePrivateProfileString(kDetailSection, L"Count", count, file);
    int i = 0;
    for (const auto& [group, kinds] : map) {
        CString joined;
        JoinWStrings(std::vector<CString>(kinds.begin(), kinds.end()), joined, L',');
        os::WritePrivateProfileString(kTypeSection, Key(i), group, file);
        os::WritePrivateProfileString(kDetailSection, Key(i), joined, file);
        ++i;
    }
    return true;
}

bool CQVDMDeCategroryShowSetting::LoadCategoryMap(const CString& projectFolder, CategoryShowMap& map)
{
    map.clear();
    const CString file = IniFile(projectFolder);
    const int count = os::GetPrivateProfileInt(kTypeSection, L"Count", 0, file);
    // Differing counts mean the sections no longer pair up; the caller gets false and an already
    // emptied map.
    if (count != os::GetPrivateProfileInt(kDetailSection, L"Count", 0, file)) return false;
    for (int i = 0; i < count; ++i) {
        // The buffers keep one character less than their size.
        CString group = os::GetPrivateProfileString(kTypeSection, Key(i), L"", file, kGroupNameChars + 1);
        CString list = os::GetPrivateProfileString(kDetailSection, Key(i), L"", file, kKindListChars + 1);
        std::vector<CString> pieces;
        SplitWStrByChar(list, pieces, L',');
        // A group without kinds is not entered, so its components get the default text.
        if (pieces.empty()) continue;
        map[group] = CategoryKinds(pieces.begin(), pieces.end());
    }
    return true;
}

bool CQVDMDeCategroryShowSetting::LoadSetting(const CString& projectFolder)
{
    // The new map is installed before reading, so after a failed load m_map is empty but not null.
    m_map = std::make_unique<CategoryShowMap>();
    return LoadCategoryMap(projectFolder, *m_map);
}

bool CQVDMDeCategroryShowSetting::ClearSetting()
{
    m_map.reset();
    return true;
}

CString CQVDMDeCategroryShowSetting::GetCategoryName(const std::vector<ParamItem>& items, int compType)
{
    // Other items (type 7777) show every name, whatever the setting holds.
    if (compType == 7777) return Compose(items, [](const ParamItem&) { return true; });
    if (!m_map) return GetDefaultCategoryName(items);
    const ComponentType* type = FindComponentType(compType);
    if (!type) return GetDefaultCategoryName(items);
    std::vector<CString> pieces;
    SplitWStrByChar(type->namePath, pieces, L'\\');
    // "墙\砼外墙" gives the group "墙"; a path with fewer than two levels is looked up under the empty
    // name.
    const CString group = pieces.size() >= 2 ? pieces[0] : CString();
    auto found = m_map->find(group);
    if (found == m_map->end()) return GetDefaultCategoryName(items);
    const CategoryKinds& kinds = found->second;
    return Compose(items, [&kinds](const ParamItem& item) { return kinds.count(item.Part1) > 0; });
}

CString CQVDMDeCategroryShowSetting::GetDefaultCategoryName(const std::vector<ParamItem>& items)
{
    return Compose(items, [](const ParamItem&) { return false; });
}
