// The rebar modules beside their peers, in one run, printing the times and their ratios:
// - SplitGJ's block task on a generated ordinary block of 20,000 bars matched against a template of
//   bill and norm items, beside the archive round trip of the same block (read, sort, write, digest);
// - PrepGJ's run over a `--scale 50` fixture beside walking the same four lists through the model
//   database alone.
// SplitGJ's figure is the best of five rounds, PrepGJ's the best and the median of fifteen, the sides
// taking turns: the machine is shared.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "BlockTools.h"
#include "Crunch/WorkerMemory.h"
#include "GJBlockCode.h"
#include "GJBlockTask.h"
#include "GJPackage.h"
#include "MainLogic.h"
#include "ModelExtrasTestKit/FakePublicFile.h"
#include "ModuleTestKit/LogicRun.h"
#include "PrepCommon/ModelManager.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "RecordingTool.h"
#include "TestKit/BenchRounds.h"

namespace {

using TestKit::BestOfBoth;

// 20,000 bars over 400 components (a quarter drawing components with two identical ones each) under
// one floor, type and sub-type folder.
std::string GeneratedBlock(int bars)
{
    GJ_V8::BlockData b;
    const wchar_t* types[] = {L"buiding", L"myfloor", L"comtypeflod", L"ecadype"};
    for (int i = 0; i < 4; ++i) {
        GJ_V8::Fold_Rec f;
        f.Id = i + 1;
        f.ParentId = i;
        f.Count = 1 + i % 2;
        f.Name = CString::Formatted(L"F%d", i);
        f.Type = types[i];
        b.folders.push_back(f);
    }
    for (int c = 0; c < 400; ++c) {
        GJ_V8::Component_Rec x;
        x.Int1 = c;
        x.FolderId = 4;
        x.Count = 1;
        x.Kind = c % 4 ? L"comp" : L"piccom";
        x.Text7 = CString::Formatted(L"type%d", c % 20);
        x.Text12 = CString::Formatted(L"KZ%d", c);
        b.components.push_back(x);
        if (c % 4 == 0)
            for (int s = 0; s < 2; ++s) b.sameData.push_back({c, 1 + s, x.Text12, CString::Formatted(L"h%d-%d", c, s)});
    }
    for (int i = 0; i < bars; ++i) {
        GJ_V8::SteelBar_Rec bar;
        bar.Int1 = i % 400;
        bar.Diameter = 6 + 2 * (i % 10);
        bar.BarKind = 1 + i % 3;
        bar.Grade = 1 + i % 4;
        bar.Count = 1 + i % 3;
        bar.JointType = i % 2 ? L"绑扎" : L"直螺纹";
        bar.Real10 = 1.2345 + i % 97;
        bar.Real12 = 1000 + i % 40;
        bar.Int14 = i % 5;
        bar.Text23 = L"接头个数:2\x0b";
        bar.Region = CString::Formatted(L"施工段%d", i % 3);
        bar.Category = L"未分类";
        b.bars.push_back(bar);
    }
    b.info.blockName = b.info.floorCode = b.info.floorKey = L"1";
    b.info.typeFolder = L"柱";
    b.info.subTypeFolder = L"框架柱";
    b.info.comIndex = L"0123456789abcdef0123456789abcdef";
    b.info.floorCodes = {L"1", L"2"};
    b.info.projectGuid = L"G";
    return GJ_V8::FileText(b);
}

// Every value of every row of the four lists, through the model database alone.
size_t ReadLists(const CString& modelFile)
{
    using namespace QVIMEXPIMP::Interface;
    std::unique_ptr<CQVIMDBManager> manager(PrepCommon::NewModelManager(PrepCommon::ModelFolders::ModelDb));
    IQVIMProjectObject* project = nullptr;
    std::wstring folder;
    size_t values = 0;
    if (manager &&
        manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_GJ, std::wstring(modelFile), folder, project, true) &&
        project) {
        if (IQVIMRebarModel* model = project->GetModel()) {
            for (IQVIMList* list :
                 {model->GetFolders(), model->GetComponents(), model->GetRebars(), model->GetSameComponents()}) {
                for (int i = 0; list && i < list->GetCount(); ++i) {
                    IQVIMListItem* item = list->GetItem(i);
                    for (int f = 1; item && f <= item->GetFieldCount(); ++f) {
                        switch (item->GetFieldType(f)) {
                        case IQVIMListItem::FIELD_TEXT: values += item->GetText(f).size(); break;
                        case IQVIMListItem::FIELD_INT: values += item->GetInt(f) != 0; break;
                        default: values += item->GetDouble(f) != 0; break;
                        }
                    }
                }
            }
        }
        project->Release();
    }
    if (manager) manager->ReleaseDBMemory();
    return values;
}

}  // namespace

int main()
{
    // The module runs here as in the worker, with its allocator settings.
    Crunch::KeepFreedMemory();
    ModelExtrasTestKit::FakePublicFile service;
    service.templatesAnswer = true;
    service.billItems = {Item({L"钢筋直径≥12", L"所有构件", L"", L"B1", L"现浇构件钢筋", L"t", L"", L"GB", L"", L""}),
                         Item({L"钢筋直径＜12", L"a▲柱", L"", L"B2", L"现浇构件钢筋", L"kg", L"", L"GB", L"", L""}),
                         Item({L"钢筋级别≥C", L"所有构件", L"0■a▲1■F1$1", L"B3", L"钢筋", L"t", L"", L"GB", L"", L""})};
    service.normItems = {Item({L"钢筋接头＝绑扎", L"所有构件", L"", L"5-1", L"接头", L"10个", L"", L"", L"", L""}),
                         Item({L"钢筋类型＝箍筋", L"所有构件", L"", L"5-2", L"箍筋", L"t", L"", L"", L"", L""})};
    // The block task and what it recorded go before PrepGJ's part, as the worker deletes a module
    // after its run: PrepGJ's rounds do not allocate around a finished task's block and results.
    // GJBENCH_ONLY=prep leaves the task out (for profiling PrepGJ's part alone).
    const char* only = std::getenv("GJBENCH_ONLY");
    if (!only || std::strcmp(only, "prep") != 0) {
        const std::string text = GeneratedBlock(20000);
        BlockRecorder tool;
        GJBlock::CGJBlockTask task(&tool, &service);
        const auto [run, peer] = BestOfBoth(
            [&] {
                task.SetBlockData(text);
                task.Run();
            },
            [&] {
                GJ_V8::BlockData b;
                GJBlock::DeserializeBlock(text, b);
                CString digest;
                GJBlock::BlockDigest(b, digest);
            });
        std::printf("SplitGJ task, 20,000 bars: %.3f s; archive round trip %.3f s; ratio %.2f (goal <= 6)\n", run, peer,
                    run / peer);
        TestKit::PrintGoalRow("SplitGJ task beside the archive round trip (best)", run, peer, "s", "<= 6x",
                              run <= 6 * peer);
    }

    GJPackage package({}, 50);
    if (!package.ok) {
        std::printf("PrepGJ: no fixture package\n");
        return 1;
    }
    const CString modelFile = package.Tree() + L"/Project.qvim";
    int key = 0;
    // A round takes a tenth of a second, where the shared machine's noise is a third of a side's
    // time: fifteen rounds each, in turns, the best and the median printed (as AzBench does).
    TestKit::BenchRounds prep, read;
    for (int i = 0; i < 15; ++i) {
        prep.seconds.push_back(TestKit::Seconds([&] {
            ModuleTestKit::LogicRun<PrepGJ::CMainLogic, RecordingTool>(package.Tree() + L"/", package.WorkPath(),
                                                                       CString::Formatted(L"bench%d", ++key), 1)
                .Run();
        }));
        read.seconds.push_back(TestKit::Seconds([&] { ReadLists(modelFile); }));
    }
    std::printf(
        "PrepGJ run, --scale 50: %.3f s (median %.3f); the four lists through the model database %.3f s "
        "(median %.3f); ratio %.2f, of the medians %.2f (goal <= 2.5)\n",
        prep.Best(), prep.Median(), read.Best(), read.Median(), prep.Best() / read.Best(),
        prep.Median() / read.Median());
    TestKit::PrintGoalRow("PrepGJ's run beside the four lists through the model database (median)", prep.Median(),
                          read.Median(), "s", "<= 2.5x", prep.Median() <= 2.5 * read.Median());
    return 0;
}
