// The module of exported models beside its peer, in one run, printing the times and their ratio:
// PrepRevit's run over a `--scale 50` fixture beside the same package's catalogue calls alone (the
// model bound, the template attributes, every floor's attributes, every floor's crossings).
// Each figure is the best of five rounds, the sides taking turns: the machine is shared.
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "AttrCatalog/AttrCatalog.h"
#include "AxisLocator/AxisPosMng.h"
#include "MainLogic.h"
#include "ModuleTestKit/LogicRun.h"
#include "PrepCommon/ModelManager.h"
#include "QVIMDB/QVIMDBManager.h"
#include "QVIMDB/QVIMProjectObject.h"
#include "RecordingTool.h"
#include "RevitPackage.h"
#include "TestKit/BenchRounds.h"

namespace {

// What the run reads of the model, through the catalogues alone.
size_t ReadCatalogues(const CString& modelFile)
{
    using namespace QVIMEXPIMP::Interface;
    CQVIMDBManager* manager = PrepCommon::NewModelManager(PrepCommon::ModelFolders::ModelDb);
    IQVIMProjectObject* project = nullptr;
    std::wstring folder;
    size_t records = 0;
    if (manager &&
        manager->BoundQVIMRWProjectObject(QVIM::QVIM_PRODUCT_REVIT, std::wstring(modelFile), folder, project, false) &&
        project) {
        std::vector<CString> keys;
        for (IQVIMFloor* floor : project->GetFloorSource()->GetFloors()) keys.emplace_back(floor->GetCode());
        AttrMng_Extract::IAttributeRevit* attributes = GetAttributeRevit();
        if (attributes->Init(manager, project)) {
            std::vector<REVIT_PUB::StTmplAttr> templates;
            attributes->GetTemplateAttributes(templates);
            records += templates.size();
            for (CString key : keys) {
                std::vector<REVIT_PUB::StHandleAttr> elements;
                attributes->GetFloorAttributes(key, elements);
                records += elements.size();
            }
            attributes->Release();
        }
        AxisPosMng_Extract::IAxisPosMng* axes = GetAxisPosMng();
        axes->Init(manager, project, 3);
        std::map<CString, CString> levels;
        axes->GetFloorElevations(levels);
        for (const CString& key : keys) {
            if (!levels.count(key)) continue;
            std::vector<AxisPosMng_Extract::AxisPointRec> points;
            axes->GetAxisPos(key, points);
            records += points.size();
        }
    }
    PrepCommon::CloseModel(manager, project);
    return records;
}

}  // namespace

int PrepRevitHalf()
{
    RevitPackage package({}, 50);
    if (!package.ok) {
        std::printf("PrepRevit: no fixture package\n");
        return 1;
    }
    const CString modelFile = package.Tree() + L"/Project.qvim";
    int key = 0;
    const auto [prep, read] = TestKit::BestOfBoth(
        [&] {
            ModuleTestKit::LogicRun<PrepRevit::CMainLogic, RecordingTool>(package.Tree() + L"/", package.WorkPath(),
                                                                          CString::Formatted(L"bench%d", ++key), 1)
                .Run();
        },
        [&] { ReadCatalogues(modelFile); });
    std::printf("PrepRevit run, --scale 50: %.3f s; the catalogue calls alone %.3f s; ratio %.2f (goal <= 2)\n", prep,
                read, prep / read);
    TestKit::PrintGoalRow("PrepRevit's run beside the catalogue calls alone (best)", prep, read, "s", "<= 2x",
                          prep <= 2 * read);
    return 0;
}
