#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ComponentChk.h"
#include "FactorParser.h"
#include "PrepGJ/GJ_V8.h"

class IKVXPublicFile;

namespace GJBlock {

// One bill or norm template entry: the record (what the digest holds) and its rules, parsed at the
// entry's first match.
template <class Record>
struct InnerItem {
    Record record;
    CFactorParser factor;
    CComponentChkParser filter;
    bool parsed = false;
    CString itemKey;  // made with the parse

    bool operator<(const InnerItem& o) const { return record < o.record; }
    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& record;
    }
};
using GJQDInnerItem = InnerItem<GJ_V8::GJQDTemplItem>;
using GJDEInnerItem = InnerItem<GJ_V8::GJDETemplItem>;

// The template as its digest is taken: the bill entries, then the norm entries.
struct GJQDDEInfo {
    std::vector<GJQDInnerItem> bills;
    std::vector<GJDEInnerItem> norms;

    template <class A>
    void serialize(A& ar, unsigned)
    {
        ar& bills& norms;
    }
};

// The bill and norm item template of the block being processed.
class CGJItemTemplates {
public:
    explicit CGJItemTemplates(IKVXPublicFile* publicFile)
        : m_publicFile(publicFile), m_context(std::make_unique<CComponentChkContext>())
    {}

    // The records of the folder's current template; none for a block without a project GUID (the
    // area and axis blocks). False when the service cannot load the template.
    bool LoadTemplates(const CString& folder, const GJ_V8::BlockData& block);
    // The digest of the entries, each list sorted first (so the order the service gives does not
    // count); empty on an archive error.
    CString GetTemplateCode();
    const GJQDDEInfo& Entries() const { return m_info; }

    // One (item key, unit) per item whose rules hold for the bar and its component, in entry order.
    bool MatchQD(const GJ_V8::BlockInfo& info, const GJ_V8::SteelBar_Rec& bar, const GJ_V8::Component_Rec& component,
                 std::vector<std::pair<CString, CString>>& matches);
    bool MatchDE(const GJ_V8::BlockInfo& info, const GJ_V8::SteelBar_Rec& bar, const GJ_V8::Component_Rec& component,
                 std::vector<std::pair<CString, CString>>& matches);

    // The item keys: bill fields 8, 4, 5, 6, 7; norm fields 7, 4, 5, 6.
    static CString ItemKey(const GJ_V8::GJQDTemplItem& item);
    static CString ItemKey(const GJ_V8::GJDETemplItem& item);

private:
    template <class Item>
    void Match(std::vector<Item>& items, const GJ_V8::BlockInfo& info, const GJ_V8::SteelBar_Rec& bar,
               const GJ_V8::Component_Rec& component, std::vector<std::pair<CString, CString>>& matches);

    IKVXPublicFile* m_publicFile;
    std::unique_ptr<CComponentChkContext> m_context;
    GJQDDEInfo m_info;
};

}  // namespace GJBlock
