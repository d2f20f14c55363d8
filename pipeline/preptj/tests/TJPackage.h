#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "QVResultTestKit/ResultDatabase.h"
#include "QVResultTestKit/ResultGenerator.h"
#include "TestKit/ProgramRun.h"
#include "TestKit/TempFolder.h"
#include "database/DatabaseOper.h"
#include "os/Module.h"
#include "os/TextCodec.h"

// The civil-works fixture package (ModelFixtureGen) with a result database on the floor coded "1".
class TJPackage {
public:
    // `scale` multiplies the fixture's components and the results of each floor.
    explicit TJPackage(const std::vector<std::string>& variants = {}, bool results = true, int scale = 1)
        : scale_(scale)
    {
        std::vector<std::string> args = {"--kind", "tj", "--out", temp_.Path(), "--scale", std::to_string(scale)};
        for (const auto& v : variants) {
            args.push_back("--variant");
            args.push_back(v);
        }
        ok = TestKit::RunProgram(os::text::ToUtf8(os::GetProgramFolder()) + "ModelFixtureGen", args, {}).Succeeded();
        tree = temp_.Path() + "tj/tree";
        for (const auto& e : std::filesystem::recursive_directory_iterator(tree)) {
            if (e.path().extension() == ".wkp") projectFolder = e.path().parent_path().string() + "/";
        }
        std::filesystem::create_directories(temp_.Path() + "work");
        if (results && !projectFolder.empty()) WriteResults();
    }
    void WriteResults()
    {
        const std::string file = projectFolder + "CalResult.mdb";
        ok = ok && QVResultTestKit::CreateEmptyDatabase(file, 5);
        for (bool isQD : {true, false}) {
            QVResultTestKit::GeneratorOptions options;
            options.floors = scale_ == 1 ? 1 : 5;
            options.componentsPerFloor = 2 * scale_;
            options.attrsPerComponent = 1;
            options.recordsPerAttr = 1;
            options.resultsPerRecord = 2;
            options.isQD = isQD;
            CalResultSet set = QVResultTestKit::GenerateResultSet(options);
            // The model's floor codes; one floor ("1") unless scaled.
            const wchar_t* codes[] = {L"1", L"0", L"2", L"3,5", L"6"};
            std::map<CString, CString> floorOf;
            for (size_t i = 0; i < set.Floors.size(); ++i) {
                floorOf[set.Floors[i].EngFloor] = codes[i % 5];
                set.Floors[i].EngFloor = codes[i % 5];
            }
            for (auto& c : set.Components) c.EngFloor = floorOf[c.EngFloor];
            // The feed selects the rows of the model's libraries.
            for (auto& e : set.Engs) {
                e.QDCode = L"房屋建筑与装饰工程工程量计算规范(2013)";
                e.DECode = L"建筑工程消耗量定额(2017)";
            }
            CQVDMDatabaseOper db;
            ok = ok && db.Open(CString(os::text::FromUtf8(file)), isQD) && db.SaveResultData(set);
            if (isQD) {
                ok = ok && db.SaveObjectNums({{52, L"1", L"M1021", L"A", L"门"}, {52, L"1", L"M1021", L"A", L"门"},
                                              {57, L"2", L"X", L"B", L""}});
                ok = ok && db.SaveSysVariables({{L"1", L"FL_MainArea", 0.1, L"", L"m2"}});
            }
        }
    }
    CString Tree() const { return os::text::FromUtf8(tree); }
    std::string Work() const { return temp_.Path() + "work/"; }

    bool ok = false;
    std::string tree;
    std::string projectFolder;

private:
    int scale_ = 1;
    TestKit::TempFolder temp_{"preptj"};
};

