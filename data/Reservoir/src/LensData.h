#pragma once

#include "Reservoir/ILensData.h"

class CLensData : public ILensData {
public:
    bool GetZjLib(const std::vector<std::wstring>& unitProjKeys, std::vector<ZJLibEntry*>& libs) override;
    bool GetTJLib(const std::vector<int>& ids, int nFlag, std::vector<StTJLibInfo*>& libs) override;
    bool GetQDDEItemList(const QDDEItemQuery& query, std::vector<StTJQDDEItem*>& items) override;
    bool GetXHLItemList(const XHLItemQuery& query, std::vector<XHLEntry*>& items) override;
    bool GetGCLItemList(const GCLItemQuery& query, std::vector<StTJGCLItem*>& items) override;
    bool GetXKBLibList(const std::vector<int>& ids, const CString& strLibType, std::vector<CString>& libs) override;
    bool GetXKBQDDEList(const std::vector<int>& ids, const CString& strLibName, const CString& strType,
                        const std::vector<CString>& attrs, std::vector<QDDEItemRecord*>& items) override;
    bool GetXKBCollList(const XKBItemQuery& query, std::vector<XKBSpecItem*>& items) override;
    bool GetXKBTieList(const XKBItemQuery& query, std::vector<XKBTieItem*>& items) override;
    void SetTreeFilter(int nValue) override { m_nTreeFilter = nValue; }
    bool GetAZQDLib(const std::vector<int>& ids, std::vector<CString>& libs) override;
    bool GetAZDELib(const std::vector<int>& ids, std::vector<CString>& libs) override;
    bool GetAZQDItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids, const CString& strLibName,
                     const std::vector<CString>& attrs) override;
    bool GetAZDEItem(std::vector<QDDEItemRecord*>& items, const std::vector<int>& ids, const CString& strLibName,
                     const std::vector<CString>& attrs) override;
    int GetConsumItemCount(const std::vector<int>& ids, int nType) override;
    bool GetConsumItemList(const std::vector<int>& ids, std::vector<ConsumItemRecord*>& items, int nType,
                           const std::vector<CString>& attrs) override;
    bool GetConsumProfList(const std::vector<int>& ids, std::vector<CString>& profs, int nType) override;
    bool GetConsumSubItem(const CString& strItem, std::vector<ConsumItemRecord*>& items, int nThird) override;
    int GetAttachItemCount(const std::vector<int>& ids) override;
    bool GetAttachItemList(const std::vector<int>& ids, std::vector<AttachItemRecord*>& items,
                           const std::vector<CString>& attrs) override;
    bool GetAttachProfList(const std::vector<int>& ids, std::vector<CString>& profs) override;
    bool GetAttachSubItem(const CString& strItem, std::vector<AttachItemRecord*>& items, int nThird) override;
    bool GetUnitProjStdQDItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>& unitProjKeys,
                               const CString& strLibName) override;
    bool GetUnitProjStdDEItems(std::vector<UnitProjStdEntry>& items, const std::vector<CString>& unitProjKeys,
                               const CString& strLibName) override;

    // The value SetTreeFilter stored (1 until then), for the project tree's selection filter.
    int GetTreeFilter() const { return m_nTreeFilter; }

private:
    int m_nTreeFilter = 1;
};
