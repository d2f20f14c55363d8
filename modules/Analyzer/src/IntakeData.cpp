/*
 * Holds the latest import snapshot in one static object and hands out copies of its parts. A
 * producer fills an IntakeSnapshot and passes it in whole; readers go through the interface
 * pointer, and a getter copies the entire snapshot under the mutex, then picks its part from that
 * copy. Two getter calls can therefore fall on either side of a replacement and answer from
 * different queries.
 */
#include "Analyzer/IntakeAnalysis.h"

#include <mutex>

#include "IntakeStore.h"

namespace TavrelKVX_DA {

namespace {

// Answers from the snapshot in place; a query replaces it whole under the lock.
class IntakeDataStore final : public IIntakeData {
public:
    int GetDataKind() override { return Read().kind; }
    void GetSourceText(CString& text) override { text = Read().source; }
    void GetHeader(StImportHeader& header) override { header = Read().header; }
    void GetItems(std::vector<StQDDEItem>& items) override { items = Read().items; }
    void GetCivilItems(std::vector<StCivilSwlItem>& items) override { items = Read().civil; }
    void GetUnitQuantity(const CString& key, double& quantity) override
    {
        // The copy needs a named local, since the iterator points into its map. An unknown key
        // gives 0.0, the same answer as a stored zero.
        const IntakeSnapshot s = Read();
        const auto it = s.unitQuantities.find(key);
        quantity = it == s.unitQuantities.end() ? 0.0 : it->second;
    }
    void GetInstallItems(std::vector<StInstallSwlItem>& items) override { items = Read().install; }
    void GetRebarColumns(XkbColumnMap& columns) override { columns = Read().columns; }
    void GetJointRows(XkbRowMap& rows) override { rows = Read().jointRows; }
    void GetJointCells(XkbJointCellMap& cells) override { cells = Read().jointCells; }
    void GetJointTotals(std::vector<XkbJointCell>& totals) override { totals = Read().jointTotals; }
    void GetSummaryRows(XkbRowMap& rows) override { rows = Read().summaryRows; }
    void GetSummaryCells(XkbSummaryCellMap& cells) override { cells = Read().summaryCells; }
    void GetSummaryTotals(std::vector<XkbSummaryCell>& totals) override { totals = Read().summaryTotals; }

    void Put(IntakeSnapshot snapshot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        snapshot_ = std::move(snapshot);
    }

private:
    IntakeSnapshot Read()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return snapshot_;
    }

    std::mutex mutex_;
    IntakeSnapshot snapshot_;
};

IntakeDataStore& Store()
{
    // Built on the first call, once even with several threads, and kept until the program exits,
    // so callers of GetIntakeData must not delete the pointer.
    static IntakeDataStore store;
    return store;
}

}  // namespace

void PutIntakeSnapshot(IntakeSnapshot snapshot) { Store().Put(std::move(snapshot)); }

IIntakeData* GetIntakeData() { return &Store(); }

}  // namespace TavrelKVX_DA
