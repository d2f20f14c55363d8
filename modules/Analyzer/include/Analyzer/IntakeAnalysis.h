#pragma once

#include <vector>

#include "Analyzer/Analyzer.h"
#include "Analyzer/IntakeData.h"
#include "os/CString.h"
#include "os/Export.h"

namespace TavrelKVX_DA {

// What the import-object dialog chose, handed over before each query.
struct ImportQueryInfo {
    int projectId = 0;
    int modelId = 0;
    CString unitProjName;
    CString propertyCode;
    CString spare;
    CString discipline;  // "土建预算", "钢筋预算", "安装预算"
    CString modelName;
};

// The import side of the analysis: a query is one run of the analysis kind over the dialog's
// conditions, kept as the import data (GetIntakeData) when it succeeds.
class IIntakeAnalysis {
public:
    virtual void SetQueryInfo(const ImportQueryInfo& info) = 0;
    // The dialog's data kind (civil 15 to 18, rebar 6 to 9, installation 10 to 14): 1 success,
    // 3 a connection fault, 2 otherwise (a kind not built, no model).
    virtual int Query(const std::vector<IDAInput*>& inputs, int dataKind, const std::vector<CString>& codes) = 0;
    // The last good query found rows.
    virtual bool HasData() = 0;

protected:
    ~IIntakeAnalysis() = default;
};

extern "C" KVX_API IIntakeAnalysis* GetIntakeAnalysis();
// The import data; the object belongs to the library.
extern "C" KVX_API IIntakeData* GetIntakeData();
// The import's data kind (0 to 16) of a dialog's data kind; 0 for another.
KVX_API int ImportKindOfQuery(int dataKind);

}  // namespace TavrelKVX_DA
