// Reads arbitrary bytes as a workbook and asks every sheet for its texts and merges.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "SheetKit/Workbook.h"

namespace {

// Must be a writable array: mkstemp fills in the X's in place, so the real path exists only once
// ScratchFile has run.
char g_scratch[] = "/tmp/XlsxReadFuzzer.XXXXXX";

const char* ScratchFile()
{
    // The static's initializer runs once per process, so later inputs reuse the same file.
    static const bool made = [] {
        const int fd = mkstemp(g_scratch);
        if (fd < 0) abort();
        close(fd);
        std::atexit([] { unlink(g_scratch); });
        return true;
    }();
    (void)made;
    return g_scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* path = ScratchFile();
    // Mode "wb" truncates, so a short input keeps no tail of a longer one before it.
    FILE* f = fopen(path, "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
    sheet::Error error;
    const auto book = sheet::Workbook::Open(path, error);
    if (!book) return 0;
    for (const auto& s : book->Sheets()) {
        const sheet::Range used = s.UsedRange();
        size_t total = 0;
        // Bounds the work per sheet to 200 x 50 = 10000 cells, however large the used range.
        for (int r = used.firstRow; r < used.firstRow + used.rows && r < used.firstRow + 200; ++r)
            for (int c = used.firstColumn; c < used.firstColumn + used.columns && c < used.firstColumn + 50; ++c) {
                total += s.Text(r, c).size();
                total += s.MergeAt(r, c) ? 1 : 0;
            }
        // Gives total a use, so the sum isn't dead code.
        if (total == static_cast<size_t>(-1)) abort();
    }
    return 0;
}
