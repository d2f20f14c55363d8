#pragma once

#include <map>
#include <vector>

#include "PrepGJ/GJ_V8.h"

namespace GJBlock {

// The folder tree of the block being processed, as the component filters resolve positions in it.
class CComponentChkContext {
public:
    // Always true.
    bool Load(const GJ_V8::BlockData& block);

    std::map<int, int> componentFolders;               // component id -> its folder
    std::map<int, int> folderParents;                  // folder id -> parent folder
    std::map<int, std::vector<int>> ancestors;         // component id -> its folder and the folders above
    std::map<CString, int, GJ_V8::TextLess> floorIds;  // floor folder name -> folder id
};

// The component filter of an item template: its rule list ("path$result" entries, the path's
// segments "number■name" joined by "▲") and its scope list.
class CComponentChkParser {
public:
    struct Rule {
        int target = 0;  // a folder or component id; -1 or -2 a component by name under `parent`
        int result = 0;  // 0 does not apply, 1 applies, else no decision
        int parent = 0;
        CString name;
    };

    explicit CComponentChkParser(const CComponentChkContext* context = nullptr) : m_context(context) {}
    virtual ~CComponentChkParser() = default;

    void Bind(const CComponentChkContext* context) { m_context = context; }
    void SetScopes(const CString& scopes);
    void Parse(const CString& rules);
    // 1 when the item applies to the component in the block, 0 when not.
    int Check(const GJ_V8::BlockInfo& info, const GJ_V8::Component_Rec& component) const;

    const std::vector<Rule>& Rules() const { return m_rules; }

private:
    bool Matches(const Rule& rule, const GJ_V8::Component_Rec& component) const;
    bool InAncestors(int id, int folder) const;
    int FloorId(const CString& name) const;

    const CComponentChkContext* m_context;
    std::vector<CString> m_scopes;
    std::vector<Rule> m_rules;
};

}  // namespace GJBlock
