#pragma once

#include <memory>

#include "QVResultBase/ComTool.h"
#include "QVResultBase/DatabaseOper.h"
#include "QVResultBase/Director.h"
#include "QVResultBase/NumAndPrice.h"
#include "QVResultBase/QTXMResult.h"
#include "os/CString.h"

// The result library's objects, each of the caller's own: the director hands out one shared object
// of a kind, which one test binding two files (or two tests of one program) would trample.
namespace QVResultTestKit {

// The result database at `path` opened on its bill (isQD) or quota tables; null when it cannot be.
std::unique_ptr<IQVDMDatabaseOper> OpenResultDatabase(const CString& path, bool isQD);
// The other-items file at `path` (made with the empty skeleton when missing); null when it cannot be.
std::unique_ptr<IQVDMQTXMResult> OpenOtherItemsFile(const CString& path);
// The price files "QdPrice.xml" and "DePrice.xml" of `folder` (ending in "/").
std::unique_ptr<IQVDMNumAndPrice> PriceFiles(const CString& folder);
std::unique_ptr<IQVDMComTool> NewComTool();
std::unique_ptr<IQVDMDirector> NewDirector();

}  // namespace QVResultTestKit
