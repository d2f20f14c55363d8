#pragma once

#include <map>
#include <memory>

#include "QVResultBase/Director.h"
#include "ResultFeedTJ/ResultFeedTJ.h"
#include "os/FileStamp.h"

namespace RESULTFEEDTJ {

// What one floor transfer learns of the project, kept for the other items.
struct CResultFeedCache {
    QdPriceMap numbers;
    struct BillItem {
        CString code, number, name, unit, features;
    };
    std::map<int, BillItem> billItems;  // by mapping row ID
    std::map<int, CString> categories;  // by mapping row ID: "[name]"
    bool ownerDeSame = true;
};

class CResultFeedTJFrame_V2 : public IResultFeedTJ {
public:
    CResultFeedTJFrame_V2();
    void SetObserver(IResultFeedTJOb* observer) override { m_observer = observer; }
    int TransFloorResults(const CString& floor) override;
    int TransOtherItems() override;
    int TransSysVariables() override;
    int TransDoorWindowTable(DoorWindowTable* table) override;

private:
    void Log(const wchar_t* format, const CString& text = CString(), int number = 0);
    void ReadProjInfoFlags(const CString& folder);
    void BuildCategoryMap(const CalResultSet& set);
    void BuildBillItemMap(const CalResultSet& set);
    void FillResultRecord(const CalResultSet& set, const CalResultEntry& entry, StResultRecord& record);
    void DeliverResult(const AttrRow& attr, const ResultRow& result, std::unique_ptr<StResultRecord> record);
    int ItemKind(bool isQD);
    void WalkItemNode(const QTXMDirNode* node, const CString& floor, bool billMode);
    void DeliverOtherItem(const QTXMItemRec* child, const CString& floor, const QTXMItemRec* parent);
    CString GetOtherItemNumber(const QTXMItemRec* parent) const;

    IResultFeedTJOb* m_observer = nullptr;
    std::unique_ptr<CResultFeedCache> m_cache;
    IQVDMDatabaseOper* m_database = nullptr;
    bool m_hasResultDatabase = true;
    // What the last floor opened and read, kept for the next floors of the project while the files are
    // unchanged: the results database opened and its version checked, and the bill prices of its codes.
    struct OpenedDatabase {
        CString file;
        bool billMode = false;
        os::FileStamp stamp;
    } m_opened;
    struct ReadPrices {
        CString file, qdLib, deLib;
        os::FileStamp stamp;
    } m_prices;
};

// Every full-width comma becomes an ASCII one.
CString CommaRule(CString text);
// The upper-case MD5 of the GBK bytes of "part1#part2" lower-cased.
CString ComponentKeyOf(const AttrIdentity& identity);

}  // namespace RESULTFEEDTJ
