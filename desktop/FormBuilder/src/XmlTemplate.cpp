#include "FormBuilder/XmlTemplate.h"

#include "FormBuilder/Registries.h"
#include "FormBuilder/TemplateOps.h"

namespace AutoUI {

const wchar_t* const kContainerAttributeNames[5] = {L"width", L"height", L"identity", L"space", L"caption"};
const wchar_t* const kControlAttributeNames[7] = {L"width",    L"height", L"type", L"caption",
                                                  L"identity", L"handle", L"data"};

NodeHandle CDialogTemplate_UI::GetRootHandle() { return AutoUI::GetRootHandle(m_id); }
void CDialogTemplate_UI::RemoveNode(NodeHandle handle) { AutoUI::RemoveNode(m_id, handle); }
bool CDialogTemplate_UI::RemoveNode(const CString& identity) { return AutoUI::RemoveNode(m_id, identity); }
bool CDialogTemplate_UI::GetChildHandles(NodeHandle handle, std::vector<NodeHandle>& handles)
{
    return AutoUI::GetChildHandles(m_id, handle, handles);
}
bool CDialogTemplate_UI::GetChildIdentities(const CString& identity, std::vector<CString>& identities)
{
    return AutoUI::GetChildIdentities(m_id, identity, identities);
}
NodeHandle CDialogTemplate_UI::GetParentHandle(NodeHandle handle) { return AutoUI::GetParentHandle(m_id, handle); }
NodeHandle CDialogTemplate_UI::AddNode(NodeHandle parent, AttributeBag& bag)
{
    return AutoUI::AddNode(m_id, parent, bag);
}
CString CDialogTemplate_UI::AddNode(const CString& parent, AttributeBag& bag)
{
    return AutoUI::AddNode(m_id, parent, bag);
}
int CDialogTemplate_UI::GetAttributes(NodeHandle handle, AttributeBag& bag)
{
    return AutoUI::GetAttributes(m_id, handle, bag);
}
bool CDialogTemplate_UI::GetAttributes(const CString& identity, AttributeBag& bag)
{
    return AutoUI::GetAttributes(m_id, identity, bag);
}
int CDialogTemplate_UI::SetAttributes(NodeHandle handle, AttributeBag& bag)
{
    return AutoUI::SetAttributes(m_id, handle, bag);
}
bool CDialogTemplate_UI::SetAttributes(const CString& identity, AttributeBag& bag)
{
    return AutoUI::SetAttributes(m_id, identity, bag);
}
int CDialogTemplate_UI::SortChildren(NodeHandle handle, const std::vector<NodeHandle>& order)
{
    return AutoUI::SortChildren(m_id, handle, order);
}
bool CDialogTemplate_UI::SortChildren(const CString& identity, const std::vector<CString>& order)
{
    return AutoUI::SortChildren(m_id, identity, order);
}
void CDialogTemplate_UI::FillTree(uikit::TreeCtrl& tree) { AutoUI::FillTree(m_id, tree); }
void CDialogTemplate_UI::SaveToFile(const CString& path) { AutoUI::SaveToFile(m_id, path); }

CXmlTemplate::CXmlTemplate() = default;

CXmlTemplate::~CXmlTemplate()
{
    m_template.reset();
    if (m_id) {
        UnregisterTemplate(m_id);
        RemoveBuildRecord(m_id);
    }
}

void CXmlTemplate::LoadTemplate()
{
    m_id = RegisterTemplate(m_path);
    AddBuildRecord(nullptr, nullptr, nullptr, m_id, nullptr);
}

CRect CXmlTemplate::GetDlgRect() const
{
    CAutoUIBase* root = m_id ? Root(m_id) : nullptr;
    if (!root) return CRect{};
    return CRect{0, 0, DecimalValue(root->GetWidth()), DecimalValue(root->GetHeight())};
}

IDialogTemplate* CXmlTemplate::GetDialogTemplate()
{
    if (!m_template) m_template = std::make_unique<CDialogTemplate_UI>(m_id);
    return m_template.get();
}

}  // namespace AutoUI
