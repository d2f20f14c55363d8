#pragma once

#include <functional>
#include <memory>
#include <string>

#include "BlockOutput/BlockOutput.h"
#include "TJAttrTables.h"
#include "TJBlockContext.h"
#include "TJBlockSWL.h"
#include "TJPlaceTables.h"
#include "TJQuantityTables.h"
#include "TJRegionHandle.h"

class IKVXPublicFile;

namespace SplitTJ {

// The output of one block: its BlockOutput, the block context and the fifteen table builders, fed
// by the steps of the block's kind and turned into import tables and "rhdata" at the end.
class CTJAppDataOper : public BlockOutput {
public:
    using LogLine = std::function<void(const CString&)>;

    // `publicFile` answers the calculation-item names and quantity types; `log` takes the block's
    // log lines.
    CTJAppDataOper(IKVXPublicFile* publicFile, LogLine log);

    void SetOutputHeader(const CString& projectKey, const CString& blockKey1, const CString& blockKey2, int projectId,
                         const CString& checkCode);
    void SetContext(StTJBlockContext context) { m_context = std::move(context); }
    const StTJBlockContext& Context() const { return m_context; }
    IKVXPublicFile* PublicFile() const { return m_publicFile; }
    // The block's shared keys, for the builders.
    KeyMemo& Keys() const { return m_keys; }

    // The steps of the block's kind; false (with the log line written) when a calculation-item name
    // cannot be looked up.
    bool RunSteps(const TJ_V7_1::blockdata& block);
    void BuildTables();
    // The BlockOutput as archive text (empty on an archive error); the tables and files go.
    std::string SerializeOutput();
    void ClearOutput() { ClearLists(); }

    // The steps, one by one.
    void AxisStep(const TJ_V7_1::blockdata& block);
    void DoorWinStep(const TJ_V7_1::blockdata& block);
    void PubAttrStep(const TJ_V7_1::blockdata& block);
    void PriAttrStep(const TJ_V7_1::blockdata& block);
    void FloorStep(const TJ_V7_1::blockdata& block);
    void OtherItemStep(const TJ_V7_1::blockdata& block);
    bool CalcResultStep(const TJ_V7_1::blockdata& block);

private:
    void AddImportTable(const CString& name, CString rows);
    void AddRegionSerialFile();
    void SetLibraries(const TJ_V7_1::blockdata& block);
    void Log(const CString& text) const
    {
        if (m_log) m_log(text);
    }

    IKVXPublicFile* m_publicFile;
    LogLine m_log;
    StTJBlockContext m_context;
    mutable KeyMemo m_keys;
    std::shared_ptr<CTJBlockQD> m_qd;
    std::shared_ptr<CTJBlockDE> m_de;
    std::shared_ptr<CTJBlockSWL> m_swl;
    std::shared_ptr<CTJBlockVedivov> m_vedivov;
    std::shared_ptr<CTJBlockTimeDim> m_timeDim;
    std::shared_ptr<CTJBlockFloor_Base> m_floor;
    std::shared_ptr<CTJBlockQDDE_Base> m_qdde;
    std::shared_ptr<CTJPubAttr_Base> m_pubAttr;
    std::shared_ptr<CTJPriAttr_Base> m_priAttr;
    std::shared_ptr<CTJQTTY_Base> m_qtty;
    std::shared_ptr<CTJTXTY_Base> m_txty;
    std::shared_ptr<CTJJTTY_Base> m_jtty;
    std::shared_ptr<CTJAxisJD_Base> m_axis;
    std::shared_ptr<CTJDoorWin_Base> m_doorWin;
    std::shared_ptr<CTJSerialData_RegionHandle> m_regionHandle;
};

}  // namespace SplitTJ
