#include <mutex>

#include "director/Director.h"
#include "export/DetailExport.h"

#ifdef QVRESULT_V1

// The process-wide director, made on the first call and destroyed with the other statics.
QVCALDBINTERFACE_V1::IQVDMDirector* GetIDMDirector_V1()
{
    static CQVDMDirector director;
    return &director;
}

// The detail listing through the process's director; the item kind is the low byte of isQD.
bool ExportDBToHaveDetailByMod_V1(const wchar_t* dbPath, const wchar_t* outPath, int isQD, const wchar_t* optionPath)
{
    return ExportResultDetail(*GetIDMDirector_V1(), dbPath, outPath, (isQD & 0xFF) != 0, optionPath);
}

#else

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

#endif
