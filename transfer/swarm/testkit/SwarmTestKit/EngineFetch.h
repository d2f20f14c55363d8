#pragma once

// Tests that fetch a stored file as the client does: the engine's download of one file by the block
// table and mirrors a file service answered.

#include <algorithm>
#include <string>
#include <vector>

#include "Swarm/P2SPDownload.h"
#include "SwarmTestKit/TaskEnd.h"
#include "TestKit/TempFolder.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace SwarmTestKit {

// The file's bytes, or "<no task>" / "<state N>" when the engine did not finish within a minute (N is
// SwarmTestKit::kNoEndNotice when it told of no end).
inline std::string EngineFetch(const CString& block, const std::vector<CString>& urls, const std::string& id)
{
    TestKit::TempFolder work("swarm-fetch");
    P2SP_DL::IP2SPDownload* engine = GetP2SPDownload();
    engine->SetShareDir(os::text::FromUtf8(work.Path() + "/Shared"));
    P2SP_DL::P2SPTaskInfo info;
    info.strTaskID = os::text::FromUtf8(id);
    const CString out = os::text::FromUtf8(work.Path() + "/" + id + ".out");
    info.strFinalFullPath = out;
    const std::string table = os::text::ToGbk(block);
    info.pBlockInfo = new char[table.size()];
    std::copy(table.begin(), table.end(), info.pBlockInfo);
    info.nBlockInfoLen = static_cast<int>(table.size());
    info.lstMirrors.assign(urls.begin(), urls.end());
    P2SP_DL::IP2SPTask* task = engine->CreateTask(info);
    if (!task || task->Start() != 1) return "<no task>";
    const int state = WaitForTaskEnd(task);
    std::string bytes;
    if (state == P2SP_DL::P2SP_STATE_FINISHED) os::ReadFile(out, bytes);
    engine->DeleteTask(os::text::FromUtf8(id));
    return state == P2SP_DL::P2SP_STATE_FINISHED ? bytes : "<state " + std::to_string(state) + ">";
}

}  // namespace SwarmTestKit
