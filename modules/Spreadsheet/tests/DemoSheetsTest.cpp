/*
 * Reads the same price bill from an .xlsx and an .xls demo workbook and expects the same sheet
 * name, size and cell texts from both; the title's column span is what differs. The reader is
 * released at the end of a turn, so the second file starts with a new one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KvxTestPaths.h"
#include "Spreadsheet/Excel.h"
#include "os/TextCodec.h"

namespace {

CString DemoSheet(const char* name)
{
    return os::text::FromUtf8(std::string(KvxTestBinDir()) + "/demo/sheets/" + name);
}

}  // namespace

TEST(DemoSheets, TheBillPricesReadAsTheyShowInBothKinds)
{
    struct Case {
        const char* file;
        int titleSpan;  // the .xls reader keeps no merges
    } cases[] = {{"清单报价.xlsx", 6}, {"清单报价.xls", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        KVXExcel::IExcel* excel = GetExcelInterface();
        excel->SetFilePath(DemoSheet(c.file));
        std::vector<ExcelSheetEntry> sheets;
        ASSERT_TRUE(excel->GetSheetNames(sheets));
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(sheets[0].name, L"清单报价");
        ExcelSheetData* raw = nullptr;
        ASSERT_TRUE(excel->ReadSheet(1, &raw));
        // The record belongs to the caller, so it is wrapped before the checks.
        std::unique_ptr<ExcelSheetData> data(raw);
        EXPECT_EQ(data->colCount, 6);
        EXPECT_EQ(data->rowCount, 14);
        EXPECT_EQ(data->rows[0]->cells[0]->text, L"1号楼土建清单报价");
        EXPECT_EQ(data->rows[0]->cells[0]->colSpan, c.titleSpan);
        EXPECT_EQ(data->rows[1]->cells[0]->text, L"项目编码");
        EXPECT_EQ(data->rows[1]->cells[5]->text, L"综合单价");
        // Cells arrive as text: the thousands separator is part of it here, and the code in the
        // last row keeps its leading zero.
        EXPECT_EQ(data->rows[3]->cells[4]->text, L"1,200");
        EXPECT_EQ(data->rows[4]->cells[5]->text, L"12.345");
        EXPECT_EQ(data->rows[13]->cells[0]->text, L"019999001");
        excel->Release();
    }
}
