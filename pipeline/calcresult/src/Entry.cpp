#include <mutex>

#include "director/Director.h"
#include "export/DetailExport.h"

// The first call makes the director; it is never destroyed, since callers keep its pointers.
IQVDMDirector* GetIDMDirector()
{
    static std::mutex guard;
    static CQVDMDirector* director = nullptr;
    std::lock_guard<std::mutex> lock(guard);
    if (!director) director = new CQVDMDirector;
    return director;
}

// The detail listing through the process's director; the item kind is the low byte of isQD.
bool ExportDBToHaveDetailByMod(const wchar_t* dbPath, const wchar_t* outPath, int isQD, const wchar_t* optionPath)
{
    return ExportResultDetail(*GetIDMDirector(), dbPath, outPath, (isQD & 0xFF) != 0, optionPath);
}
