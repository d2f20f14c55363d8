#include "Scrutiny/Widget.h"

#include <algorithm>

#include "Scrutiny/AttrKeys.h"

namespace Scrutiny {

const CString& TabKeyOf(int tab)
{
    static const CString keys[] = {L"total", L"tjProj", L"gjProj", L"azProj"};
    static const CString none;
    return tab >= 0 && tab < 4 ? keys[tab] : none;
}

DimFilter MakeFilter(const CString& name, const std::vector<CString>& values)
{
    DimFilter filter;
    filter.filterName = name;
    filter.NFilterMode = 1;
    for (const CString& v : values) filter.vctFact.push_back(v);
    return filter;
}

bool CWidget::AddAttrFilter(std::vector<DimFilter>& filters)
{
    filters.push_back(MakeFilter(L"ProjAttr", AttrKeyStore::Instance().GetSelection()));
    return true;
}

bool CWidget::GetTabKey(CString& key) const
{
    key = m_mediator ? TabKeyOf(m_mediator->GetActiveTab()) : CString();
    return !key.IsEmpty();
}

bool CWidget::SelectionChanged()
{
    const int current = m_mediator ? m_mediator->GetUnitProjId() : -1;
    const std::vector<CString> selection = AttrKeyStore::Instance().GetSelection();
    const bool same = m_unitProjId == current && m_keys.size() == selection.size() &&
                      std::all_of(m_keys.begin(), m_keys.end(), [&](const CString& k) {
                          return std::find(selection.begin(), selection.end(), k) != selection.end();
                      });
    if (same) return false;
    m_unitProjId = current;
    m_keys = selection;
    return true;
}

bool CWidget::AddUnitProjFilter(std::vector<DimFilter>& filters)
{
    const int id = m_mediator ? m_mediator->GetUnitProjId() : -1;
    filters.push_back(MakeFilter(L"deptid", {CString(std::to_wstring(id))}));
    return true;
}

CString CWidget::GetUnitProjName() const
{
    return GetScrutinyEnv().unitName ? GetScrutinyEnv().unitName(m_unitProjId) : CString();
}

KVX_SCRUTINY::IScrutinyData* CWidget::GetAuditData() const
{
    return GetScrutinyEnv().data ? GetScrutinyEnv().data() : nullptr;
}

}  // namespace Scrutiny
