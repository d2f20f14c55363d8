/*
 * Lets a caller fill the shared import data and condition lists and then run the import dialog
 * over them. The object passes its calls on to two holders reached through static Get calls, so
 * the dialog needs no arguments. The data has to be loaded before the dialog is shown, because the
 * dialog reads kind and header from the holder while it opens.
 */
#include "Intake/IntakeShow.h"

#include "IntakeDlg.h"

namespace intake {

namespace {

class CIntakeShow final : public IIntakeShow {
public:
    CIntakeShow() : m_data(&CImportDataMng::Get()), m_params(&CIntakeParams::Get()) {}
    // The holder and the condition lists go with this object; the next one starts from empty ones.
    ~CIntakeShow() override { CImportDataMng::Release(); }

    // True means that the dialog was shown and closed, not that anything was imported: OK and
    // Cancel give the same answer.
    bool ShowImportDlg() override
    {
        CIntakeDlg dlg;
        dlg.DoModal();
        return true;
    }
    void LoadImportData() override { CImportDataMng::Get().Load(); }
    void SetParamList0(const std::vector<CString>& list) override { CIntakeParams::Get().SetList0(list); }
    void SetParamList2(const std::vector<CString>& list) override { CIntakeParams::Get().SetList2(list); }
    void SetParamList1(const std::vector<std::pair<CString, CString>>& list) override
    {
        CIntakeParams::Get().SetList1(list);
    }
    void SetParamList3(const std::vector<StConditionFc>& list) override { CIntakeParams::Get().SetList3(list); }
    void SetParamList4(const std::vector<CString>& list) override { CIntakeParams::Get().SetList4(list); }
    void SetParamList5(const std::vector<CString>& list) override { CIntakeParams::Get().SetList5(list); }
    void GetParamList2(std::vector<CString>& list) override { CIntakeParams::Get().GetList2(list); }

private:
    CImportDataMng* m_data;
    CIntakeParams* m_params;
};

}  // namespace

}  // namespace intake

void GetIntakeShowInterface(std::shared_ptr<IIntakeShow>& show) { show = std::make_shared<intake::CIntakeShow>(); }
