/*
 * Turns a ribbon description into a live ribbon in two stages that meet in a tree of Element
 * records. The Load methods read the XML into the main category, the tab elements, the category
 * list and the quick-access defaults; the Create, Construct and Init methods take those records
 * and work on the kit's bar. CreateRibbon is the entry point, so a host factory or a visibility
 * map has to be set before it to influence the build. The records stay in members, where the Info
 * getters expose them.
 */
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "UiParts/RibbonElement.h"
#include "UiParts/RibbonFactory.h"
#include "os/CString.h"
#include "os/Export.h"
#include "uikit/Frame.h"
#include "uikit/Ribbon.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

namespace GUI {

// The view of the ribbon a host can use without knowing the builder class. SetAuthVisMap,
// LookupCommandId and the Info getters belong to CGUIRibbon alone, so code that needs them must
// hold the concrete type.
class KVX_API IGUIRibbon {
public:
    virtual ~IGUIRibbon();
    virtual bool CreateRibbon(uikit::Frame* frame, const CString& descriptionPath, const CString& imageFolder,
                              const std::map<CString, unsigned>& commandIds) = 0;
    virtual void Refresh() = 0;
    virtual CString GetCommandText(const CString& commandName) = 0;
    virtual void HideRibbonElement(const CString& commandName, bool hide, bool unused) = 0;
    virtual uikit::RibbonElement* GetRibbonElement(const CString& commandName, bool quickAccessCopy) = 0;
    virtual uikit::RibbonMainButton* GetMainButton() = 0;
    virtual uikit::RibbonBar* GetRibbonBar() = 0;
    virtual void SetRibbonFactory(IRibbonFactory* factory) = 0;
};

// Builds the ribbon of a frame from its description file ("Ribbon.xml") and answers questions
// about it afterwards.
class KVX_API CGUIRibbon : public IGUIRibbon {
public:
    CGUIRibbon();
    ~CGUIRibbon() override;

    bool CreateRibbon(uikit::Frame* frame, const CString& descriptionPath, const CString& imageFolder,
                      const std::map<CString, unsigned>& commandIds) override;
    // Does nothing in this class; a caller that needs a visible update cannot rely on it.
    void Refresh() override {}
    CString GetCommandText(const CString& commandName) override;
    void HideRibbonElement(const CString& commandName, bool hide, bool unused) override;
    uikit::RibbonElement* GetRibbonElement(const CString& commandName, bool quickAccessCopy) override;
    uikit::RibbonMainButton* GetMainButton() override { return m_pMainButton; }
    uikit::RibbonBar* GetRibbonBar() override;
    void SetRibbonFactory(IRibbonFactory* factory) override;

    // Replaces the whole map with a copy, so entries from an earlier call are gone and later
    // changes to the caller's map have no effect here.
    void SetAuthVisMap(const std::map<CString, int>& visibility) { m_authVisMap = visibility; }

    // What was read from the file (for the host and tests).
    const Element* GetMainCategoryInfo() const { return m_pMainCategory; }
    // Hands out the builder's own record, not a copy, so the pointer must not be deleted or kept
    // longer than the builder keeps it.
    const Element* GetTabElementsInfo() const { return m_pTabElements; }
    const std::vector<Element*>& GetCategoryInfos() const { return m_categories; }
    const std::vector<std::pair<CString, bool>>& GetQATDefaults() const { return m_qatDefaults; }

    // The lookup of a command name: its id, -1 (all bits) for "-1", 0 for any other unknown name.
    unsigned LookupCommandId(const CString& name) const;

protected:
    // Where a derived builder makes its own bar class.
    virtual uikit::RibbonBar* CreateRibbonBar();

private:
    bool LoadRibbon();
    void LoadQvRibbon(XmlKit::IXMLTree& tree);
    void LoadQvRibbonMainCategory(XmlKit::IXMLTree& tree, Element* description);
    void LoadElementsInfo(XmlKit::IXMLTree& tree, std::vector<Element*>& list);
    void LoadPanelsInfo(XmlKit::IXMLTree& tree, std::vector<Element*>& list);
    Element* CreateRibbonElement(XmlKit::IXMLTree& tree);
    void LoadElementAttr(XmlKit::IXMLTree& tree, Element* description);
    void LoadCommonAttr(XmlKit::IXMLTree& tree, Element* description);
    void LoadComboDropDown(XmlKit::IXMLTree& tree, std::vector<CString>& list);
    void InitQuickAccessInfo(Element* holder);

    void CreateRibbonMainCategory(uikit::RibbonBar* bar);
    void CreateRibbonCategory(uikit::RibbonBar* bar);
    void CreateRibbonTab(uikit::RibbonBar* bar);
    void InitQuickAccessToolBar(uikit::RibbonBar* bar);
    void ConstructCategory(uikit::RibbonCategory* category, const CategoryInfo* description);
    int IsVisible(const CString& caption) const;

    // Overload of the XML-reading CreateRibbonElement above: that one yields a description, this
    // one takes a description and yields a kit element.
    uikit::RibbonElement* CreateRibbonElement(const Element* description, uikit::ImageList* large,
                                              uikit::ImageList* small);
    void ConstructBaseElement(uikit::RibbonElement* element, const Element* description, uikit::ImageList* large,
                              uikit::ImageList* small);
    uikit::RibbonComboBox* CreateRibbonCombo(const ElementComboBox* description, uikit::ImageList* large,
                                             uikit::ImageList* small);
    unsigned ElementCommandId(const CString& name) const;

    CString m_strXmlFile;
    CString m_strImageFolder;
    std::map<CString, unsigned> m_commandIds;
    uikit::Frame* m_pFrame = nullptr;
    Element* m_pTabElements;
    Element* m_pMainCategory;
    std::vector<Element*> m_categories;
    std::vector<std::pair<CString, bool>> m_qatDefaults;
    uikit::RibbonMainButton* m_pMainButton = nullptr;
    uikit::RibbonBar* m_pRibbonBar = nullptr;
    // Held as the proxy type and not as IRibbonFactory, because SetHostFactory exists only on the
    // proxy.
    CRibbonFactoryProxy* m_pFactory;
    std::map<CString, int> m_authVisMap;
};

}  // namespace GUI
