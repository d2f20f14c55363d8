#include "UiParts/ColumnSettings.h"

#include <memory>

#include "UiParts/RibbonElement.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/Files.h"
#include "uikit/Grid.h"

namespace GUI {

void CColInfo::SetHide(const CString& text) { m_hide = ParseInt(text); }

void CColInfo::SetWidth(const CString& text) { m_width = ParseInt(text); }

int ColumnAlignment(const CString& word)
{
    if (word == L"CENTER") return uikit::HDF_CENTER;
    if (word == L"RIGHT") return uikit::HDF_RIGHT;
    return uikit::HDF_LEFT;
}

CColumnSettings::CColumnSettings(const CString& section) : m_section(section) {}

CColumnSettings::~CColumnSettings() { ClearColumns(); }

void CColumnSettings::ClearColumns()
{
    for (CColInfo* info : m_visible) delete info;
    for (CColInfo* info : m_hidden) delete info;
    m_visible.clear();
    m_hidden.clear();
}

int CColumnSettings::FindColumn(const CString& code) const
{
    for (size_t i = 0; i < m_visible.size(); ++i) {
        if (m_visible[i]->GetCode() == code) return static_cast<int>(i);
    }
    return -1;
}

bool CColumnSettings::ExcludesCode(const CString&) const { return false; }

int CColumnSettings::Load()
{
    if (m_path.IsEmpty() || !os::PathExists(m_path)) return 0;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree || !tree->LoadFile(m_path)) return 0;
    if (!tree->EnterNode(L"ClientUI")) return 0;
    if (XmlKit::AttributeText(*tree, L"Version") != m_version) return 0;
    // Without the section nothing is read: Cols elsewhere in the file belong to no grid.
    if (!tree->EnterChildAt(m_section, 0)) return 0;
    ClearColumns();
    int count = 0;
    tree->GetChildCount(L"Col", count);
    for (int i = 0; i < count; ++i) {
        if (!tree->EnterChildAt(L"Col", i)) continue;
        auto* info = new CColInfo;
        info->SetName(XmlKit::AttributeText(*tree, L"Name"));
        info->SetCode(XmlKit::AttributeText(*tree, L"Code"));
        info->SetHide(XmlKit::AttributeText(*tree, L"Hide"));
        info->SetWidth(XmlKit::AttributeText(*tree, L"Width"));
        info->SetHeadAlign(XmlKit::AttributeText(*tree, L"HeadAlign"));
        info->SetColAlign(XmlKit::AttributeText(*tree, L"ColAlign"));
        bool hidden = info->IsHidden() || ExcludesCode(info->GetCode());
        (hidden ? m_hidden : m_visible).push_back(info);
        tree->GoParent();
    }
    return 1;
}

CProjColMng::CProjColMng() : CColumnSettings(L"SLPage") {}

bool CProjColMng::ExcludesCode(const CString& code) const
{
    if (m_cost) return code == L"TOZJCNT" || code == L"PROJATTR";
    return code == L"DATAEXPORT";
}

void InsertColumns(uikit::GridCtrl& grid, const CColumnSettings& settings)
{
    for (int i = 0; i < settings.GetVisibleCount(); ++i) {
        const CColInfo* info = settings.GetVisibleAt(i);
        int column = grid.InsertColumn(grid.GetColumnCount(), info->GetName(), info->GetWidth(), -1);
        grid.SetHeaderAlign(column, ColumnAlignment(info->GetHeadAlign()));
        grid.SetColumnAlign(column, ColumnAlignment(info->GetColAlign()));
    }
}

}  // namespace GUI
