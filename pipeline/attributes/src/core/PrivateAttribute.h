#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AttrConfigMng.h"
#include "AttrValues.h"

namespace AttrCatalog {

class CAttributeMng;

// Collects a floor's components in the way of the catalogue's discipline and keeps, per component
// key, the template text and the full text.
class CPrivateAttribute {
public:
    explicit CPrivateAttribute(const CAttributeMng& owner) : owner_(owner) {}

    void Collect(const std::wstring& floorKey, const std::wstring& selectionValue);
    void ClearResults() { stored_.clear(); }
    // The results in key order, one a key, handed to `take`: a key and its template text and full
    // text (an empty text for none), moved; the next Collect makes new ones.
    void TakeResults(
        const std::function<void(std::wstring&& key, std::wstring&& templateText, std::wstring&& fullText)>& take);
    const std::map<std::wstring, std::wstring>& SectionCategories() const { return sections_; }

private:
    using Components = std::map<std::wstring, QVIMEXPIMP::Interface::IQVIMComponent*>;

    void CollectRebar(const Components& components);
    void CollectInstallation(const Components& components);
    void CollectLeadTargets(const Components& components, const std::wstring& name,
                            QVIMEXPIMP::Interface::IQVIMComponent& lead);
    void CollectCivil(Components& components);  // takes the components' keys
    void CollectTemplateParts(QVIMEXPIMP::Interface::IQVIMComponent& component);
    void CollectChildren(QVIMEXPIMP::Interface::IQVIMComponent& component);
    void AddComponent(std::wstring key, QVIMEXPIMP::Interface::IQVIMComponent& component);
    // The template's values for the component's full text (QVIMType among them), valid until the
    // next call.
    const AttributeMap& BuildTemplateText(const std::wstring& key, const std::wstring& typeName,
                                          QVIMEXPIMP::Interface::IQVIMComponent& component,
                                          const std::wstring& templateName, bool typeSuffix);
    void BuildFullText(std::wstring&& key, QVIMEXPIMP::Interface::IQVIMComponent& component, OwnAttributes&& own,
                       const AttributeMap& fromTemplate);
    void AddSectionCategory(QVIMEXPIMP::Interface::IQVIMComponent& component, OwnAttributes& own,
                            const AttributeMap& fromTemplate);
    // The component's (domain, component) import names, made once for the texts of one component.
    const std::pair<std::string, std::string>& NamesOf(QVIMEXPIMP::Interface::IQVIMComponent& component);
    // A non-empty text replaces that text of the key's entry.
    void Store(std::wstring key, std::wstring text, bool templateText);

    // The texts stored, in the order stored: a floor's keys are gathered once at its end instead of
    // kept in a map of a node each.
    struct Stored {
        std::wstring key, text;
        bool templateText;
    };

    const CAttributeMng& owner_;
    std::wstring floorKey_;
    std::vector<Stored> stored_;
    OwnAttributes own_;      // the component's own attributes, its room kept for the next
    AttributeMap merged_;    // BuildTemplateText's answer with the template's values
    AttributeMap typeOnly_;  // its answer without them: QVIMType alone
    std::map<std::wstring, std::wstring> sections_;
    // The definitions of the component's names; null for none.
    const AttrDefGroup* GroupOf(QVIMEXPIMP::Interface::IQVIMComponent& component);

    // A component's names and, once asked for, their definitions.
    struct Named {
        std::pair<std::string, std::string> names;
        const AttrDefGroup* group = nullptr;
        bool grouped = false;
    };
    QVIMEXPIMP::Interface::IQVIMComponent* named_ = nullptr;  // whose names `namedAs_` points at
    Named* namedAs_ = nullptr;
    Named names_;  // a template instance's names
    std::map<std::tuple<int, int, int>, Named> namesByType_;
};

}  // namespace AttrCatalog
