/*
 * Creates the library's concrete classes and returns them through their interfaces, each object
 * owned by the caller. The database and other-items objects are opened first, and a failed opening
 * destroys the object and gives null.
 */
#include "QVResultTestKit/ResultObjects.h"

#include "database/DatabaseOper.h"
#include "director/Director.h"
#include "price/NumAndPrice.h"
#include "resultfile/QTXMResult.h"
#include "tool/ComTool.h"

std::unique_ptr<IQVDMDatabaseOper> QVResultTestKit::OpenResultDatabase(const CString& path, bool isQD)
{
    auto db = std::make_unique<CQVDMDatabaseOper>();
    if (!db->Open(path, isQD)) return nullptr;
    return db;
}

std::unique_ptr<IQVDMQTXMResult> QVResultTestKit::OpenOtherItemsFile(const CString& path)
{
    auto file = std::make_unique<CQVDMQTXMResult>();
    if (!file->LocateResultFile(path)) return nullptr;
    return file;
}

std::unique_ptr<IQVDMNumAndPrice> QVResultTestKit::PriceFiles(const CString& folder)
{
    auto prices = std::make_unique<CQVDMNumAndPrice>();
    // Only passes the folder on; no failure is reported here, and the result is never null.
    prices->SetFolder(folder);
    return prices;
}

std::unique_ptr<IQVDMComTool> QVResultTestKit::NewComTool() { return std::make_unique<CQVDMComTool>(); }

std::unique_ptr<IQVDMDirector> QVResultTestKit::NewDirector() { return std::make_unique<CQVDMDirector>(); }
