#pragma once

#include <map>
#include <string>
#include <vector>

#include "PrepRevit/REVIT_PUB.h"

namespace CommonRevit {

class CRevitPubFrame;

// The attribute step: the template, component and catalogue lines of the public data as three JSON
// files in the upload folder ("revit.templateAttr", "revit.componentAttr", "revit.attrList").
class CRevitAttrTask {
public:
    explicit CRevitAttrTask(CRevitPubFrame* frame) : m_frame(frame) {}
    virtual ~CRevitAttrTask() = default;

    // False without a frame, or when a file with content cannot be written.
    bool Run();

    // The catalogue of one kind: group names in first-appearance order, each with its item names and
    // the flags of their first appearance.
    struct StAggItem {
        CString name;
        bool iu = false;
        bool ic = false;
    };
    struct StAggGroup {
        CString name;
        std::vector<StAggItem> items;
        std::map<CString, size_t> itemIndex;
    };
    enum Kind { kComponent = 1, kTemplate = 2 };

    // What the three files hold; empty for a part without lines.
    std::string TemplateLines();
    std::string ComponentLines();
    std::string CatalogueLines();

private:
    std::string GroupObject(const std::vector<REVIT_PUB::StGroupAttr>& groups, Kind kind);
    std::string CatalogueLine(Kind kind);
    bool WriteFile(const wchar_t* name, const std::string& content);

    CRevitPubFrame* m_frame;
    struct Catalogue {
        std::vector<StAggGroup> groups;
        std::map<CString, size_t> index;
    };
    Catalogue m_catalogue[2];  // component, template
    Catalogue& CatalogueOf(Kind kind) { return m_catalogue[kind == kTemplate]; }
};

}  // namespace CommonRevit
