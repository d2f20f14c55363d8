#include "DbLink/Database.h"
#include "DbLinkOdbc/OdbcPart.h"
#include "os/Module.h"

namespace dblink {

namespace {

struct LoadedPart {
    NewOdbcConnectionEntry entry = nullptr;
    CString error;  // why the part or its entry is missing
};

// The part loaded from beside this library, wherever the loader found it (else from the program
// folder), once at the first ODBC connection and kept for the process's life: the connections' code is
// the part's.
const LoadedPart& OdbcPart()
{
    static const LoadedPart part = [] {
        CString folder = os::FolderOfLoaded(reinterpret_cast<const void*>(&OdbcPart));
        if (folder.IsEmpty()) folder = os::GetProgramFolder();
        LoadedPart loaded;
        os::ModuleHandle module = os::LoadModule(folder + kOdbcPart);
        loaded.entry = reinterpret_cast<NewOdbcConnectionEntry>(module ? os::FindSymbol(module, kNewOdbcConnectionEntry)
                                                                       : nullptr);
        if (!loaded.entry) loaded.error = os::LastModuleError();
        return loaded;
    }();
    return part;
}

}  // namespace

ConnectionPtr CreateOdbcConnection()
{
    const LoadedPart& part = OdbcPart();
    if (!part.entry) throw DbError(CString(L"ODBC连接库加载失败: ") + part.error);
    ConnectionPtr connection;
    part.entry(connection);
    return connection;
}

}  // namespace dblink
