/*
 * Lets block code run in one process against objects that tests can inspect. One type answers with
 * fixed ids and texts and keeps what it is told: log and status lines pile up in order, while the
 * error and the result hold just the last one set. The other lends out its block info and its
 * keys, built from that recorder and itself. Create the recorder first, fill `info`, run the code,
 * then read the recorder.
 */
#pragma once

#include <string>
#include <vector>

#include "GJBlockTools.h"
#include "GJTables.h"
#include "ModelExtras/KVXPublicFile.h"

// The frame's and the task's services for the block's parts in process: log lines are kept.
struct BlockRecorder : GJBlock::IGJInnerTool {
    void WriteLog(const CString& text) override { log.push_back(text); }
    void ReportStatus(const CString& text) override { status.push_back(text); }
    void SetError(const CString& k, const CString& m) override
    {
        kind = k;
        message = m;
    }
    void SetResult(std::string text) override { result = std::move(text); }
    int GetProjectId() override { return 5; }
    CString GetProjectIdText() override { return L"5"; }
    CString GetServerInfo() override { return L"1001"; }
    CString GetProjectMd5() override { return L"gjkey"; }
    CString GetPubFilesDir() override { return L""; }

    std::vector<CString> log, status;
    CString kind, message;
    std::string result;
};

struct FixedTask : GJBlock::IGJTaskInfo {
    // `info` is declared before `keys`, so it already exists when the keys receive this task,
    // which is still being constructed.
    explicit FixedTask(GJBlock::IGJInnerTool* tool) : keys(tool, this) {}
    GJ_V8::BlockInfo* GetBlockInfo() override { return &info; }
    CString GetCheckCode() override { return L"code"; }
    CString GetBlockIdKey() override { return L"idkey"; }
    GJBlock::CGJKeys& Keys() override { return keys; }

    GJ_V8::BlockInfo info;
    GJBlock::CGJKeys keys;
};

// A template item from its ten texts.
inline QDDETempItem Item(std::initializer_list<const wchar_t*> texts)
{
    QDDETempItem item;
    int i = 0;
    // Texts fill the array from index 0, so at most ten may be given.
    for (const wchar_t* t : texts) item.strText[i++] = t;
    return item;
}
