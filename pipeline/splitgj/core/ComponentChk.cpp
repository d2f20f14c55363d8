#include "ComponentChk.h"

#include <set>

#include "Utilities/Tools.h"

namespace GJBlock {

namespace {
const wchar_t* const kSegment = L"▲";
const wchar_t* const kNumber = L"■";
const wchar_t* const kAllComponents = L"所有构件";
const wchar_t* const kParallelFolder = L"同楼层平行构件夹";

int WholeNumber(const CString& text) { return static_cast<int>(KVX_TOOLS::LeadingInteger(text)); }

std::vector<CString> Split(const CString& text, const wchar_t* separator)
{
    std::vector<CString> pieces;
    KVX_TOOLS::SplitString(text, separator, pieces);
    return pieces;
}
}  // namespace

bool CComponentChkContext::Load(const GJ_V8::BlockData& block)
{
    componentFolders.clear();
    folderParents.clear();
    ancestors.clear();
    floorIds.clear();
    for (const GJ_V8::Component_Rec& c : block.components) componentFolders[c.Int1] = c.FolderId;
    for (const GJ_V8::Fold_Rec& f : block.folders) folderParents[f.Id] = f.ParentId;
    for (const auto& [id, folder] : componentFolders) {
        std::vector<int>& list = ancestors[id];
        std::set<int> seen;
        // A folder met again would close a cycle: the walk ends there.
        for (int a = folder; a > 0 && seen.insert(a).second;) {
            list.push_back(a);
            auto it = folderParents.find(a);
            if (it == folderParents.end()) break;
            a = it->second;
        }
    }
    for (const GJ_V8::Fold_Rec& f : block.folders)
        if (f.Type == L"myfloor") floorIds[f.Name] = f.Id;
    return true;
}

int CComponentChkParser::FloorId(const CString& name) const
{
    if (!m_context) return 0;
    auto it = m_context->floorIds.find(name);
    return it == m_context->floorIds.end() ? 0 : it->second;
}

void CComponentChkParser::SetScopes(const CString& scopes) { m_scopes = Split(scopes, L";"); }

void CComponentChkParser::Parse(const CString& rules)
{
    m_rules.clear();
    for (const CString& entry : Split(rules, L";")) {
        // An entry without its result, with fewer than two segments, or without the number and name
        // of a segment it reads (the last; the second of three) decides nothing and is passed over.
        // The segments above those are not read.
        const int dollar = entry.Find(L'$');
        if (dollar < 0) continue;
        const std::vector<CString> segments = Split(entry.Left(dollar), kSegment);
        const std::size_t n = segments.size();
        if (n < 2 || segments[n - 1].Find(kNumber) < 0 || (n == 3 && segments[1].Find(kNumber) < 0)) continue;
        // A segment without its name is its number alone.
        const auto numberOf = [](const CString& s) {
            const int at = s.Find(kNumber);
            return at < 0 ? s : s.Left(at);
        };
        const auto nameOf = [](const CString& s) { return s.Mid(s.Find(kNumber) + 1); };
        Rule rule;
        rule.result = WholeNumber(entry.Mid(dollar + 1));
        rule.name = nameOf(segments[n - 1]);
        rule.target = n == 2 ? FloorId(rule.name) : WholeNumber(numberOf(segments[n - 1]));
        if (n == 3) rule.parent = FloorId(nameOf(segments[1]));
        else if (n > 3) rule.parent = WholeNumber(numberOf(segments[n - 2]));
        m_rules.push_back(rule);
    }
}

bool CComponentChkParser::InAncestors(int id, int folder) const
{
    if (!m_context) return false;
    auto it = m_context->ancestors.find(id);
    if (it == m_context->ancestors.end()) return false;
    for (int a : it->second)
        if (a == folder) return true;
    return false;
}

bool CComponentChkParser::Matches(const Rule& rule, const GJ_V8::Component_Rec& c) const
{
    if (rule.target == -1 || rule.target == -2) {
        if (c.Kind == (rule.target == -1 ? L"component" : L"piccom")) return false;
        return c.Text12 == rule.name && (c.Int1 == rule.parent || InAncestors(c.Int1, rule.parent));
    }
    return c.Int1 == rule.target || InAncestors(c.Int1, rule.target);
}

int CComponentChkParser::Check(const GJ_V8::BlockInfo& info, const GJ_V8::Component_Rec& component) const
{
    int answer = 2;
    for (const Rule& rule : m_rules)
        if (Matches(rule, component)) answer = rule.result;
    if (answer == 0 || answer == 1) return answer;
    for (const CString& scope : m_scopes) {
        if (scope == kAllComponents) return 1;
        const std::vector<CString> texts = Split(scope, kSegment);
        if (texts.size() == 2) {
            if (info.typeFolder == texts[1] || (info.floorKey.Find(L"∮") >= 0 && texts[1] == kParallelFolder)) return 1;
        } else if (texts.size() == 3) {
            if (info.typeFolder == texts[1] && info.subTypeFolder == texts[2]) return 1;
        }
    }
    return 0;
}

}  // namespace GJBlock
