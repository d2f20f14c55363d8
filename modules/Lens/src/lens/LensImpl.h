#pragma once

#include <functional>
#include <map>

#include "ItemCache.h"
#include "Lens/Lens.h"

namespace lens {

class CAnalysisUnitDlg;

// The dialog mode of a data kind: the first of the 16 pairs that names the kind; 0 for none.
int ModeOfDataKind(int kind);

// The process's selection object: the inputs of the next dialog, and what the last accepted one
// gave (conditions, kind, text, and the bill or norm items by their key).
class LensImpl : public ILens, public TavrelKVX_DA::IDAInput, public QX_8_0::IAnalysisDimension {
public:
    LensImpl();

    void SetDataKind(int& kind) override { m_dataKind = kind; }
    void SetProjectKeys(std::vector<CString> keys) override { m_keys = std::move(keys); }
    int GetResultMode() override { return m_confirmedKind; }
    int ShowLensDlg(bool restorePrevious) override;
    int SetProjIds(std::vector<std::wstring>& ids) override;
    void Reserved(std::int32_t, std::int32_t) override {}
    TavrelKVX_DA::IDAInput* GetDAInput(int& kind) override;
    CString GetSelectionText() override { return m_selectionText; }
    void ClearSelection() override { m_conditions.clear(); }

    void GetSelectedItems(std::vector<FilterCondition>& filters) override { filters = m_conditions; }
    bool FindDimension(const wchar_t* key, ItemRecord& record) override;

    // Where the dialogs take their data from (the data layer unless set).
    void SetSourceMaker(std::function<LensSources()> maker) { m_sourceMaker = std::move(maker); }
    const std::vector<int64_t>& GetProjIds() const { return m_ids; }
    size_t GetDimensionCount() const { return m_dimensions.size(); }

private:
    std::vector<int64_t> m_ids;
    std::vector<CString> m_keys;
    int m_dataKind = 0;
    int m_confirmedKind = 0;
    CString m_selectionText;
    std::vector<FilterCondition> m_conditions;
    std::map<CString, ItemRecord> m_dimensions;
    std::function<LensSources()> m_sourceMaker;
};

}  // namespace lens
