/*
 * Gives the intake tests an isolated environment: a temporary program folder, import data answered
 * from plain fields and a log held in memory. IntakeScene installs these as hooks in the global
 * IntakeEnv, so code under test reaches them through its usual calls. A test fills the scene's
 * data, loads the manager, runs the code and reads the written files back with Tables(). One scene
 * should live at a time, since the environment and the manager are shared.
 */
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Analyzer/IntakeAnalysis.h"
#include "Analyzer/IntakeData.h"
#include "Intake/ImportData.h"
#include "Intake/IntakeEnv.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"

namespace intake_test {

// An import-data object whose answers the test sets.
struct FakeIntakeData : TavrelKVX_DA::IIntakeData {
    int kind = 0;
    CString source = L"万科城市花园";
    TavrelKVX_DA::StImportHeader header;
    std::vector<TavrelKVX_DA::StQDDEItem> items;
    std::vector<TavrelKVX_DA::StCivilSwlItem> civil;
    std::vector<TavrelKVX_DA::StInstallSwlItem> install;
    std::map<CString, double> unitQuantities;
    TavrelKVX_DA::XkbColumnMap columns;
    TavrelKVX_DA::XkbRowMap jointRows, summaryRows;
    TavrelKVX_DA::XkbJointCellMap jointCells;
    TavrelKVX_DA::XkbSummaryCellMap summaryCells;
    std::vector<TavrelKVX_DA::XkbJointCell> jointTotals;
    std::vector<TavrelKVX_DA::XkbSummaryCell> summaryTotals;

    int GetDataKind() override { return kind; }
    void GetSourceText(CString& text) override { text = source; }
    void GetHeader(TavrelKVX_DA::StImportHeader& h) override { h = header; }
    // Item, civil and installation lists are appended to what the caller passes, while the maps
    // and totals below are replaced. A caller that reuses a list has to empty it first.
    void GetItems(std::vector<TavrelKVX_DA::StQDDEItem>& v) override { v.insert(v.end(), items.begin(), items.end()); }
    void GetCivilItems(std::vector<TavrelKVX_DA::StCivilSwlItem>& v) override
    {
        v.insert(v.end(), civil.begin(), civil.end());
    }
    void GetUnitQuantity(const CString& key, double& q) override
    {
        auto it = unitQuantities.find(key);
        // An unknown key sets 0 instead of leaving the caller's old value in place.
        q = it == unitQuantities.end() ? 0 : it->second;
    }
    void GetInstallItems(std::vector<TavrelKVX_DA::StInstallSwlItem>& v) override
    {
        v.insert(v.end(), install.begin(), install.end());
    }
    void GetRebarColumns(TavrelKVX_DA::XkbColumnMap& m) override { m = columns; }
    void GetJointRows(TavrelKVX_DA::XkbRowMap& m) override { m = jointRows; }
    void GetJointCells(TavrelKVX_DA::XkbJointCellMap& m) override { m = jointCells; }
    void GetJointTotals(std::vector<TavrelKVX_DA::XkbJointCell>& v) override { v = jointTotals; }
    void GetSummaryRows(TavrelKVX_DA::XkbRowMap& m) override { m = summaryRows; }
    void GetSummaryCells(TavrelKVX_DA::XkbSummaryCellMap& m) override { m = summaryCells; }
    void GetSummaryTotals(std::vector<TavrelKVX_DA::XkbSummaryCell>& v) override { v = summaryTotals; }
};

// What the import-object dialog hands the analysis for a model of the demo data.
inline TavrelKVX_DA::ImportQueryInfo QueryInfo(int model, const wchar_t* discipline, const wchar_t* unitName)
{
    TavrelKVX_DA::ImportQueryInfo info;
    // One number serves as both project and model id.
    info.projectId = info.modelId = model;
    info.unitProjName = unitName;
    info.propertyCode = L"CB";
    info.discipline = discipline;
    info.modelName = L"预算模型";
    return info;
}

// A program folder of its own, the stand-in as the import data and the log kept in memory.
struct IntakeScene {
    // Declared as members, the folder and data outlive the destructor's body, so they still exist
    // while the manager is released there.
    TestKit::TempFolder folder{"intake"};
    FakeIntakeData data;
    std::vector<CString> log;

    IntakeScene()
    {
        intake::ResetIntakeEnv();
        intake::IntakeEnv& env = intake::GetIntakeEnv();
        // The hooks capture this, so a scene must not be copied or moved while they are installed.
        env.programFolder = [this] { return CString(os::text::FromUtf8(folder.Path())); };
        // Hands out the address of a member: the scene keeps ownership and the receiver must not
        // delete it.
        env.importData = [this] { return &data; };
        env.attrNickName = [](const CString& attr) { return attr == L"CB" ? CString(L"成本") : CString(); };
        env.log = [this](const CString& line) { log.push_back(line); };
        env.releaseInverse = [](int, const CString&) {};
        // Project id 7 and attribute CB appear in the expected bytes of the table tests; changing
        // them here changes every such row.
        data.header.projectId = 7;
        data.header.projAttr = L"CB";
        data.header.caption = L"1号楼";
        data.header.period = L"2024-06";
        data.header.projType = L"土建预算";
    }
    ~IntakeScene()
    {
        intake::CImportDataMng::Release();
        // Removes the hooks that point into this object before it is gone.
        intake::ResetIntakeEnv();
    }

    std::filesystem::path InputFolder() const { return std::filesystem::path(folder.Path()) / "temp/intake/input"; }

    // Table name -> file bytes, from the names "<32 hex digits><table name>".
    std::map<std::string, std::string> Tables() const
    {
        std::map<std::string, std::string> out;
        // With an error code, a folder that does not exist gives an empty iteration instead of an
        // exception, so Tables() then returns an empty map.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(InputFolder(), ec)) {
            const std::string name = e.path().filename().string();
            // The first 32 characters are cut off as the GUID. Files of the same table are joined
            // under one key, in whatever order the directory lists them.
            if (name.size() > 32) out[name.substr(32)] += TestKit::FileBytes(e.path());
        }
        return out;
    }
};

}  // namespace intake_test
