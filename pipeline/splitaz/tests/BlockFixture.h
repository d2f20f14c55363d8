#pragma once

#include <memory>
#include <vector>

#include "AZBlockTask.h"
#include "BlockOutputTestKit/OutputDecoder.h"
#include "ModelExtrasTestKit/FakePublicFile.h"

// A block task without a frame or a server: the public-file service is a stand-in with one plan-region
// digest per floor name, and the frame's services record what the task gives them.
struct FakeRegions : IPubBIMExMng {
    std::map<CString, CString> digests;
    CString GetFloorDigest(const CString& floor) override
    {
        auto it = digests.find(floor);
        return it == digests.end() ? CString() : it->second;
    }
    CString GetEntityPRName(const CString&, const CString&) override { return L"未分区"; }
};

struct TaskTool : AZBlock::IInnerTool {
    void ReportStatus(const CString& text) override { status.push_back(text); }
    void WriteLog(const CString& line) override { log.push_back(line); }
    void SetError(const CString& k, const CString& m) override
    {
        kind = k;
        message = m;
    }
    void SetOutput(std::string text) override { output = std::move(text); }
    int GetProjectId() override { return 12; }
    CString GetProjectMd5() override { return L"projkey"; }
    CString GetPubFilesDir() override { return L"pub/"; }
    CString GetServerInfo() override { return L"1001"; }
    AZBlock::ITaskInfo* GetTaskInfo() override { return task; }

    AZBlock::ITaskInfo* task = nullptr;
    std::vector<CString> status, log;
    CString kind, message;
    std::string output;
};

struct BlockRun {
    BlockRun()
    {
        regions = std::make_shared<FakeRegions>();
        regions->digests[L"首层"] = L"0123456789abcdef0123456789abcdef";
        publicFile.regions = regions;
        publicFile.namesById[L"7"] = L"长度";
        task = std::make_unique<AZBlock::CAZBlockTask>(&publicFile);
        tool.task = task.get();
        task->SetTool(&tool);
    }
    RunResult Run(const AZ_V8::BlockData& block)
    {
        tool.output.clear();
        task->SetBlockData(TextArchive::SaveToText(block));
        const RunResult r = task->Run();
        decoded = BlockOutputTestKit::DecodedOutput();
        if (!tool.output.empty()) BlockOutputTestKit::DecodeOutput(tool.output, decoded);
        return r;
    }
    std::vector<BlockOutputTestKit::Row> Rows(const wchar_t* table) const { return decoded.Rows(table); }

    std::shared_ptr<FakeRegions> regions;
    ModelExtrasTestKit::FakePublicFile publicFile;
    TaskTool tool;
    std::unique_ptr<AZBlock::CAZBlockTask> task;
    BlockOutputTestKit::DecodedOutput decoded;
};

// A component block of floor text "1" (floor name "首层") with a record of each kind.
inline AZ_V8::BlockData SampleBlock(const CString& key = L"2\\1\\1")
{
    AZ_V8::BlockData b;
    b.Info.BlockKey = key;
    b.Info.FloorText = L"1";
    b.Info.FloorName = L"首层";
    b.Info.Libs.QDLibGuid = L"QD-AZ";
    b.Info.Libs.DELibGuid = L"DE-AZ";
    b.Info.CalcMode = L"清单";
    AZ_V8::Result_Rec r;
    r.Handle = L"H1";
    r.Region = L"未分区";
    r.QDCode = L"030801001001";
    r.QDName = L"镀锌钢管";
    r.QDUnit = L"m";
    r.Quantity = L"2.5";
    r.AttrName = L"管径";
    r.Text10 = L"GD";
    r.CalItem = L"7";
    r.BillFlag = L"1";
    r.SystemKey = L"给排水&给水";
    b.Results.push_back(r);
    r.BillFlag = L"2";
    r.DECode = L"10-1";
    r.Quantity = L"1.5";
    b.Results.push_back(r);
    AZ_V8::S_Result_Rec s;
    s.Handle = L"H1";
    s.Region = L"未分区";
    s.Quantity = L"3";
    s.AttrName = L"管径";
    s.Text8 = L"GD";
    s.QuantityName = L"管道长度(m)";
    s.SystemKey = L"给排水&给水";
    b.SResults.push_back(s);
    b.Annexes.push_back({L"H2", L"未分区", L"弯头", L"90°", L"", L"", L"DN100", L"", L"", L"给排水", L"给排水&给水"});
    b.PipeLinks.push_back({L"H1", L"未分区", L"螺纹", L"给排水", L"给排水&给水"});
    b.PubAttrs.insert({L"管径", L"DN100"});
    b.PriAttrs[L"H1管径"] = {L"h1", L"DN150"};
    return b;
}
