#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AnalysisUnitDlg.h"
#include "FakeLensData.h"
#include "LensImpl.h"
#include "TestKit/FileBytes.h"
#include "TestKit/TempFolder.h"
#include "os/TextCodec.h"
#include "uikit/Prompter.h"
#include "uikit/UiThread.h"

// What the dialog tests share: the history folders with the template, the civil bill data, and the
// dialog's first fetches run to their end as the user waits for them.
namespace lenskit {

inline void Settle(lens::CAnalysisUnitDlg& dialog)
{
    for (int i = 0; i < 2000; ++i) {
        uikit::RunPendingUiTasks();
        if (!dialog.IsBusy()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    uikit::RunPendingUiTasks();
}

// The 50 ms timer's tick, then the library list and the items.
inline void Open(lens::CAnalysisUnitDlg& dialog)
{
    dialog.FireTimer(1);
    Settle(dialog);
}

// A dialog run as the selection object prepares it (mode, restore, the ids spread over the disciplines,
// or as one list for the cost modes), the user's steps after the first fetches, the boxes expected
// after them (answered OK). Gives the end code.
inline int RunDialog(lens::LensSources sources, int mode, bool restore, const std::vector<int64_t>& ids,
                     const std::function<int(lens::CAnalysisUnitDlg&)>& steps, const std::vector<CString>& boxes = {})
{
    lens::CAnalysisUnitDlg dialog(std::move(sources));
    dialog.SetMode(mode);
    dialog.SetRestore(restore);
    dialog.Cache().DistributeProjIds(ids, mode >= 1 && mode <= 3);
    uikit::ScriptedPrompter script;
    script.ExpectDialog([&](uikit::Dialog&) {
        Open(dialog);
        return steps(dialog);
    });
    for (const CString& box : boxes) script.ExpectBox(box, uikit::IDOK);
    const int code = dialog.DoModal();
    EXPECT_TRUE(script.AllAnswered());
    for (const CString& f : script.Failures()) ADD_FAILURE() << os::text::ToUtf8(f);
    return code;
}

// The entries of the active selected-items control; -1 without one.
inline int Count(lens::CAnalysisUnitDlg& dialog)
{
    return dialog.Proxy().Active() ? dialog.Proxy().Active()->GetItemCount() : -1;
}

inline StTJQDDEItem CivilItem(const wchar_t* key, const wchar_t* chapterCode, const wchar_t* chapter,
                              const wchar_t* code, const wchar_t* name, const wchar_t* unit)
{
    StTJQDDEItem item;
    item.dimensionKey = key;
    item.chapterCode = chapterCode;
    item.chapterName = chapter;
    item.standardCode = code;
    item.standardName = name;
    item.standardUnit = unit;
    return item;
}

// An item record of the bill and norm lists (the records the cache hands on) with its texts.
inline QDDEItemRecord Item(const wchar_t* key, const wchar_t* chapterCode = L"", const wchar_t* chapter = L"",
                           const wchar_t* code = L"", const wchar_t* name = L"", const wchar_t* unit = L"")
{
    QDDEItemRecord r;
    r.dimensionKey = key;
    r.chapterCode = chapterCode;
    r.chapterName = chapter;
    r.standardCode = code;
    r.standardName = name;
    r.standardUnit = unit;
    return r;
}

class LensFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_data = m_folder.Path() + "data/";
        m_templates = m_folder.Path() + "template/";
        std::filesystem::create_directories(m_data);
        std::filesystem::create_directories(m_templates);
        std::ofstream(m_templates + "LensOperationTmpl.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<HistoryOperate/>\n";
        // Two bill libraries and "其他" between them; the first with two chapters, a duplicate row
        // (k3 repeats k1's texts) and a second item of code 010101001's chapter.
        fake.tjLibs = {{L"国标清单2013", L"QD"}, {L"其他", L"QD"}, {L"补充清单", L"QD"}};
        fake.tjItems[L"国标清单2013"] = {
            CivilItem(L"k4", L"0105", L"混凝土工程", L"010502001", L"矩形柱", L"m3"),
            CivilItem(L"k2", L"0101", L"土石方工程φ土方工程", L"010101002", L"挖一般土方", L"m3"),
            CivilItem(L"k1", L"0101", L"土石方工程φ土方工程", L"010101001", L"平整场地", L"m2"),
            CivilItem(L"k3", L"0101", L"土石方工程φ土方工程", L"010101001", L"平整场地", L"m2"),
        };
        fake.tjItems[L"补充清单"] = {CivilItem(L"s1", L"01", L"补充", L"01B001", L"补充项", L"项")};
    }
    lens::LensSources Sources() { return fake.Sources(os::text::FromUtf8(m_data), os::text::FromUtf8(m_templates)); }
    // The selection object over this data with the module's inputs.
    void Prepare(lens::LensImpl& lens, int kind, std::vector<std::wstring> ids)
    {
        lens.SetSourceMaker([this] { return Sources(); });
        lens.SetDataKind(kind);
        lens.SetProjIds(ids);
    }
    std::string HistoryText() const { return TestKit::FileBytes(m_data + "LensOperation.xml"); }
    static CString Text(const uikit::GridRow* row, int column)
    {
        const uikit::GridValue& v = row->GetItem(column)->GetValue();
        return v.GetType() == uikit::GridValue::Int ? CString(std::to_wstring(v.GetInt())) : v.GetText();
    }

    FakeLensData fake;
    TestKit::TempFolder m_folder{"lens-dialog"};
    std::string m_data, m_templates;
};

}  // namespace lenskit
