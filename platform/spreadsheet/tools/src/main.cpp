// xlsdump FILE: prints every sheet of a workbook (xlsx or xls) with its used range, merges and
// the text each non-empty cell shows, one cell per line.
#include <cstdio>
#include <string>

#include "SheetKit/Workbook.h"
#include "os/ToolOptions.h"

namespace {
const os::ProgramUsage kUsage{
    "xlsdump",
    "usage: xlsdump FILE\n"
    "  prints every sheet of the workbook (xlsx or xls): its used range, merges and each cell's text\n"};
}

int main(int argc, char** argv)
{
    if (argc == 2 && os::IsHelpRequest(argv[1])) return kUsage.Help();
    if (argc != 2) return kUsage.Refuse(argc < 2 ? "no workbook named" : "one workbook at a time");
    // A workbook whose name starts with "-" is named with its folder ("./-x.xlsx").
    if (argv[1][0] == '-') return kUsage.Refuse(std::string("unknown option ") + argv[1]);
    sheet::Error error;
    const auto book = sheet::Workbook::Open(argv[1], error);
    if (!book) {
        static const char* const kinds[] = {"", "not found", "damaged", "unsupported", "too large"};
        std::fprintf(stderr, "xlsdump: %s: %s\n", kinds[static_cast<int>(error.kind)], error.detail.c_str());
        return 1;
    }
    int number = 0;
    for (const auto& sheet : book->Sheets()) {
        const sheet::Range used = sheet.UsedRange();
        std::printf("sheet %d \"%s\" %s\n", ++number, sheet.Name().c_str(),
                    used.rows ? sheet::RangeName(used).c_str() : "(empty)");
        for (const auto& merge : sheet.Merges()) std::printf("  merge %s\n", sheet::RangeName(merge).c_str());
        for (int r = used.firstRow; r < used.firstRow + used.rows; ++r)
            for (int c = used.firstColumn; c < used.firstColumn + used.columns; ++c) {
                const std::string text = sheet.Text(r, c);
                if (!text.empty()) std::printf("  %s\t%s\n", sheet::CellName(r, c).c_str(), text.c_str());
            }
    }
    return 0;
}
