#pragma once

#include <memory>

#include "FormBuilder/Contracts.h"
#include "os/CString.h"
#include "os/Export.h"

namespace AutoUI {

// Attribute names a layout editor offers for containers and controls.
KVX_API extern const wchar_t* const kContainerAttributeNames[5];
KVX_API extern const wchar_t* const kControlAttributeNames[7];

// An IDialogTemplate bound to one template id; the tree belongs to the template registry.
class KVX_API CDialogTemplate_UI : public IDialogTemplate {
public:
    explicit CDialogTemplate_UI(unsigned templateId) : m_id(templateId) {}
    NodeHandle GetRootHandle() override;
    void RemoveNode(NodeHandle handle) override;
    bool RemoveNode(const CString& identity) override;
    bool GetChildHandles(NodeHandle handle, std::vector<NodeHandle>& handles) override;
    bool GetChildIdentities(const CString& identity, std::vector<CString>& identities) override;
    NodeHandle GetParentHandle(NodeHandle handle) override;
    NodeHandle AddNode(NodeHandle parent, AttributeBag& bag) override;
    CString AddNode(const CString& parent, AttributeBag& bag) override;
    int GetAttributes(NodeHandle handle, AttributeBag& bag) override;
    bool GetAttributes(const CString& identity, AttributeBag& bag) override;
    int SetAttributes(NodeHandle handle, AttributeBag& bag) override;
    bool SetAttributes(const CString& identity, AttributeBag& bag) override;
    int SortChildren(NodeHandle handle, const std::vector<NodeHandle>& order) override;
    bool SortChildren(const CString& identity, const std::vector<CString>& order) override;
    void FillTree(uikit::TreeCtrl& tree) override;
    void SaveToFile(const CString& path) override;

private:
    unsigned m_id;
};

// A layout file registered once as a template, with a build record of library defaults.
class KVX_API CXmlTemplate {
public:
    CXmlTemplate();
    ~CXmlTemplate();
    CXmlTemplate(const CXmlTemplate&) = delete;
    CXmlTemplate& operator=(const CXmlTemplate&) = delete;

    void SetXmlRes(const CString& path) { m_path = path; }
    void LoadTemplate();
    unsigned GetID() const { return m_id; }
    // (0, 0, width, height) of the root; empty without a root.
    CRect GetDlgRect() const;
    IDialogTemplate* GetDialogTemplate();

private:
    unsigned m_id = 0;
    CString m_path;
    std::unique_ptr<IDialogTemplate> m_template;
};

}  // namespace AutoUI
