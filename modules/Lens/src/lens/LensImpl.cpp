#include "LensImpl.h"

#include "AnalysisUnitDlg.h"
#include "CommonKit/StringUtils.h"
#include "uikit/Prompter.h"

namespace lens {

int ModeOfDataKind(int kind)
{
    static const std::pair<int, int> kPairs[16] = {{15, 4},  {16, 5}, {17, 6},  {18, 7},  {6, 10},  {7, 11},
                                                   {8, 8},   {9, 9},  {10, 12}, {11, 13}, {12, 14}, {13, 15},
                                                   {14, 16}, {3, 1},  {4, 2},   {5, 3}};
    for (const auto& [dataKind, mode] : kPairs)
        if (dataKind == kind) return mode;
    return 0;
}

LensImpl::LensImpl() : m_sourceMaker(&LensSources::FromDataLayer) {}

int LensImpl::SetProjIds(std::vector<std::wstring>& ids)
{
    m_ids.clear();
    TKVX_TOOLBOX::SwapVectorStringToBigInt(std::vector<CString>(ids.begin(), ids.end()), m_ids);
    return 1;
}

TavrelKVX_DA::IDAInput* LensImpl::GetDAInput(int& kind)
{
    kind = m_confirmedKind;
    return this;
}

bool LensImpl::FindDimension(const wchar_t* key, ItemRecord& record)
{
    const auto found = m_dimensions.find(key ? CString(key) : CString());
    if (found == m_dimensions.end()) return false;
    record = found->second;
    return true;
}

int LensImpl::ShowLensDlg(bool restorePrevious)
{
    const int mode = ModeOfDataKind(m_dataKind);
    CAnalysisUnitDlg dialog(m_sourceMaker());
    dialog.Cache().DistributeProjIds(m_ids, m_dataKind == 3 || m_dataKind == 4 || m_dataKind == 5);
    dialog.SetMode(mode);
    dialog.SetRestore(restorePrevious);
    dialog.Cache().ProjectKeys() = m_keys;
    if (dialog.DoModal() != uikit::IDOK) return 0;
    m_conditions = dialog.GetConditions();
    m_confirmedKind = dialog.GetDataKind();
    m_selectionText = dialog.GetSelectionText();
    if (mode == 4 || mode == 5 || (mode >= 10 && mode <= 13)) dialog.CollectItemRecords(m_dimensions);
    return 1;
}

}  // namespace lens
