#pragma once

#include <cstdint>
#include <vector>

#include "os/CString.h"
#include "os/CStringArray.h"
#include "os/Export.h"

class IODBCConn;

// A decimal number: a 96-bit magnitude, a scale (decimal places) and a sign byte whose top bit
// means negative.
struct tagDEC {
    uint16_t wReserved = 0;
    unsigned char scale = 0;
    unsigned char sign = 0;
    uint32_t Hi32 = 0;
    uint64_t Lo64 = 0;
};

// Database kinds named by "DbLink.ini".
enum DataBaseType { DB_UNKNOWN = 0, DB_SQLSERVER = 2, DB_MYSQL = 4, DB_POSTGRESQL = 5 };

class KVX_API CToolFunc {
public:
    CToolFunc() = default;
    ~CToolFunc() = default;

    static void WriteToFile(const wchar_t* text, const wchar_t* path);
    static int SeekFile(const CString& path);
    static void SpliterString(CString& text, CString& separator, CStringArray& list);
    static void SpliterString(const CString& text, const CString& separator, std::vector<CString>& list);
    static int DeleteNoNullDirectory(const wchar_t* folder);
    // Deletes the folder tree like DeleteNoNullDirectory (no command interpreter); 1 when the
    // folder is gone.
    static int DeleteNoNullDirectory2(const wchar_t* folder);
    static void CreateAGuidCode(CString& guid);
    static void CreateGUID(CString& guid);
    static int CheckPointCount(CString& text);
    // Reserves `count` ids in "idmng" and returns the new "curid", or -1.
    static int64_t GetTablePK(IODBCConn* conn, int count, bool useTransaction);
    static void SpliteFloor(std::vector<CString>& list, const CString& separator, const CString& floors);
    // The decimal as text ("123.45"); empty for a scale above 28, which no decimal has.
    static CString ToString(tagDEC& value);
    static CString ToString(CStringArray& parts);
    static bool FindFiles(CString folder, CString part, CStringArray& list);
    static DataBaseType GetCurrentDataBaseType();
    static CString GenerateDESortCode(const CString& number);
    static bool IsCurVerSmall(const CString& version, const CString& other);

    static long BeginTrans(IODBCConn* conn);
    static long CommitTrans(IODBCConn* conn);
    static long RollbackTrans(IODBCConn* conn);
    static bool UpdatePK(IODBCConn* conn, int count);
    static int64_t SelectPK(IODBCConn* conn);
    static int ConvertVerToInt(const CString& version);
};

namespace dblink {
// The folder below which the installation's "config" folder lies: the program folder.
KVX_API CString ModulePath();
}  // namespace dblink
