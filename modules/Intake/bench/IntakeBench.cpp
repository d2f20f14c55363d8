// Each beside its peer in the same run (seven rounds each after one to warm, the sides taking turns;
// the medians and their ratio printed, and the goal rows): 100,000 rows over the bill and civil tables
// written and zipped by the writers against the same bytes written with stdio and the folder zipped
// alike; the server applying a 50,000-row package against the same updates as prepared SQLite
// statements (ApplyPackage.cpp), also without the package's read; the bill view filled with 20,000
// items against a bare grid filled with the same texts (each copied once into its cell).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "ApplyPackage.h"
#include "Archiver/FaceZip.h"
#include "Intake/ImportPackage.h"
#include "Intake/ImportTables.h"
#include "Intake/IntakeEnv.h"
#include "QDDEView.h"
#include "os/TextCodec.h"

using namespace intake;

namespace {

constexpr int kRounds = 7;

// The import data the writers and the view ask for.
struct BenchData : TavrelKVX_DA::IIntakeData {
    int kind = 4;
    std::vector<StQDDEItem> items;
    int GetDataKind() override { return kind; }
    void GetSourceText(CString& text) override { text = L"bench"; }
    void GetHeader(StImportHeader& h) override
    {
        h.projectId = 1;
        h.projAttr = L"CB";
        h.projType = L"土建预算";
        h.caption = L"1号楼";
        h.period = L"预算模型";
    }
    void GetItems(std::vector<StQDDEItem>& v) override { v = items; }
    void GetCivilItems(std::vector<TavrelKVX_DA::StCivilSwlItem>&) override {}
    void GetUnitQuantity(const CString&, double& q) override { q = 12.5; }
    void GetInstallItems(std::vector<TavrelKVX_DA::StInstallSwlItem>&) override {}
    void GetRebarColumns(TavrelKVX_DA::XkbColumnMap&) override {}
    void GetJointRows(TavrelKVX_DA::XkbRowMap&) override {}
    void GetJointCells(TavrelKVX_DA::XkbJointCellMap&) override {}
    void GetJointTotals(std::vector<TavrelKVX_DA::XkbJointCell>&) override {}
    void GetSummaryRows(TavrelKVX_DA::XkbRowMap&) override {}
    void GetSummaryCells(TavrelKVX_DA::XkbSummaryCellMap&) override {}
    void GetSummaryTotals(std::vector<TavrelKVX_DA::XkbSummaryCell>&) override {}
};

}  // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    char pattern[] = "/tmp/intake-bench-XXXXXX";
    const std::string root = std::string(::mkdtemp(pattern)) + "/";
    BenchData data;
    IntakeEnv& env = GetIntakeEnv();
    env.programFolder = [&] { return CString(os::text::FromUtf8(root)); };
    env.importData = [&] { return &data; };
    env.attrNickName = [](const CString&) { return CString(L"成本"); };

    // 100,000 rows: 40,000 bill quantities, 30,000 bill prices, 30,000 civil model rows.
    std::vector<StQDDEChangeRow> quantities, prices;
    std::vector<StTJSwlRow> civil;
    for (int i = 0; i < 40000; ++i)
        quantities.push_back({1, CString::Formatted(L"0101%08d", i), CString::Formatted(L"%.2f", i * 0.5)});
    for (int i = 0; i < 30000; ++i)
        prices.push_back({1, CString::Formatted(L"0102%08d", i), CString::Formatted(L"%.2f", 8.5 + i % 100)});
    for (int i = 0; i < 30000; ++i)
        civil.push_back(
            {1, L"", CString::Formatted(L"材料%d", i), L"m3", L"C30\t泵送", CString::Formatted(L"%d", i % 977)});

    CImportDataMng::Get().Load();
    CTJSerialFiles& writer = CTJSerialFiles::Get();
    std::map<CString, std::string> bytes;  // what the writers wrote, for the peer
    const auto writeOurs = [&] {
        writer.PrepareImport();
        CString package;
        return writer.WriteItemModel(table::kQddeModel, quantities) &&
               writer.WriteItemValues(table::kQddePrice, prices) && writer.WriteModelTable(table::kTjModel, civil) &&
               CIntakeFolder::Get().ZipInput(package);
    };
    if (!writeOurs()) return 1;
    const std::string input = root + "temp/intake/input/";
    for (const auto& e : std::filesystem::directory_iterator(input)) {
        std::FILE* f = std::fopen(e.path().c_str(), "rb");
        std::string b(static_cast<std::size_t>(std::filesystem::file_size(e.path())), '\0');
        if (f) {
            benchmark::DoNotOptimize(std::fread(b.data(), 1, b.size(), f));
            std::fclose(f);
        }
        bytes[os::text::FromUtf8(e.path().filename().string())] = std::move(b);
    }
    const std::string peerDir = root + "peer/";
    const auto writePlain = [&] {
        std::filesystem::remove_all(peerDir);
        std::filesystem::create_directories(peerDir);
        for (const auto& [name, b] : bytes) {
            std::FILE* f = std::fopen((peerDir + os::text::ToUtf8(name)).c_str(), "wb");
            std::fwrite(b.data(), 1, b.size(), f);
            std::fclose(f);
        }
        return PACKER_NS::CFaceZip::Zip(os::text::FromUtf8(root + "peer"), os::text::FromUtf8(root + "peer.zip"));
    };
    std::vector<TestKit::BenchRounds> written;
    if (!TakeTurns({writeOurs, writePlain}, kRounds, written)) return 1;
    PrintPair("100000 rows over the bill and civil tables, written and zipped", "writers", "stdio", written[0],
              written[1], "", 0);

    // A package of 50,000 bill quantities, applied by the server and by its peer.
    {
        std::vector<StQDDEChangeRow> rows;
        std::vector<std::pair<std::string, std::string>> values;
        for (int i = 0; i < 50000; ++i) {
            rows.push_back({1, CString::Formatted(L"0101%08d", i), CString::Formatted(L"%.2f", 100 + i * 0.25)});
            values.emplace_back(os::text::ToUtf8(rows.back().key), os::text::ToUtf8(rows.back().value));
        }
        writer.PrepareImport();
        CString package;
        if (writer.WriteItemModel(table::kQddeModel, rows) && CIntakeFolder::Get().ZipInput(package))
            RunApplyPair(root, os::text::ToUtf8(package), values);
    }

    // The bill view with 20,000 items against a bare grid with the same texts.
    data.items.clear();
    for (int i = 0; i < 20000; ++i) {
        StQDDEItem item;
        item.number = i + 1;
        item.itemKey = item.code = item.storedCode = CString::Formatted(L"0101%08d", i);
        item.name = item.storedName = L"平整场地";
        item.features = item.storedFeatures = L"三类土";
        item.unit = item.storedUnit = L"m2";
        item.quantity = i * 0.5;
        item.unitPrice = 10;
        item.quantityText = CString::Formatted(L"%.2f", item.quantity);
        item.unitPriceText = L"10";
        item.totalText = CString::Formatted(L"%.2f", item.quantity * 10);
        data.items.push_back(item);
    }
    env.hasPriceRight = [] { return true; };
    CImportDataMng::Get().Load();
    const auto fillView = [&] {
        CImportQDDEView v;
        v.Build();
        return v.GetRowCount() > 0;
    };
    const auto fillBare = [&] {
        uikit::GridCtrl g;
        for (int c = 0; c < 8; ++c) g.InsertColumn(c, L"列", 100);
        for (const StQDDEItem& item : data.items) {
            uikit::GridRow* row = g.AddRow(false);
            // Each text copied once, into its cell; the number's made and moved in.
            row->GetItem(0)->SetValue(uikit::GridValue(CString(std::to_wstring(item.number))), false);
            const CString* texts[] = {&item.code,         &item.name,          &item.features, &item.unit,
                                      &item.quantityText, &item.unitPriceText, &item.totalText};
            for (int c = 1; c < 8; ++c) row->GetItem(c)->SetValue(uikit::GridValue(*texts[c - 1]), false);
        }
        g.AdjustLayout();
        return g.GetRowCount() > 0;
    };
    std::vector<TestKit::BenchRounds> filled;
    if (!TakeTurns({fillView, fillBare}, kRounds, filled)) return 1;
    PrintPair("bill view with 20000 items filled", "view", "bare grid", filled[0], filled[1],
              "bill view filled beside a bare grid with the same texts (median)", 1.3);
    std::filesystem::remove_all(root);
    return 0;
}
