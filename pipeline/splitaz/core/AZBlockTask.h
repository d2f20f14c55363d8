#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "AZTables.h"
#include "Crunch/ProcessModule.h"
#include "MainQuantity.h"

class IKVXPublicFile;

namespace AZBlock {

// The work of one installation block: read it, decide by its check code whether it changed, feed its
// records to the 18 tables and hand the frame the block output's text.
class CAZBlockTask : public CInnerToolHolder, public ITaskInfo {
public:
    // `publicFile` is the process's ModelExtras service unless a test gives its own.
    explicit CAZBlockTask(IKVXPublicFile* publicFile = nullptr);
    ~CAZBlockTask() override;

    RunResult Run();
    void SetBlockData(const std::string& text) { m_blockText = text; }
    void SetPaused(bool paused) { m_paused = paused; }

    const AZ_V8::BlockInfo* GetBlockInfo() override { return &m_block.Info; }
    const AZ_V8::FloorInfo* GetFloorInfo() override { return &m_block.Floor; }
    CString GetCheckCode() override { return m_checkCode; }
    bool HasPrivAttr(const CString& key) override { return m_block.PriAttrs.count(key) != 0; }
    CString GetMainQuantityFlag(const CString& quantity) override;
    bool IsQTXMBlock() override;

private:
    RunResult Fail(const CString& message);
    bool MakeCheckCode();
    bool Feed();
    bool AssembleOutput();

    IKVXPublicFile* m_publicFile;
    std::atomic<bool> m_paused{false};
    std::string m_blockText;
    AZ_V8::BlockData m_block;
    CString m_storedCode;
    CString m_checkCode;
    MainQuantityRules m_rules;
    std::unique_ptr<BlockTables> m_tables;
};

}  // namespace AZBlock
