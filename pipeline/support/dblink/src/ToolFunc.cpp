/*
 * Reserves key ranges from the idmng counter, splits and joins separated text, prints decimals,
 * builds GUIDs and sort codes, and finds out the configured database kind. GetTablePK is where the
 * database helpers meet: it runs BeginTrans, UpdatePK and SelectPK in that order and ends with
 * CommitTrans or RollbackTrans. The transaction helpers turn dblink::DbError into return codes
 * that differ: 0 from BeginTrans means nothing was started, while 0 is the success code of the
 * other two. Several methods only forward to KVX_TOOLS.
 */
#include "DbLink/ToolFunc.h"

#include <ctime>
#include <string>

#include "DbLink/IODBCConn.h"
#include "Journal/StdioFileEx.h"
#include "Utilities/Tools.h"
#include "os/Files.h"
#include "os/Guid.h"
#include "os/Module.h"
#include "os/Profile.h"

namespace {

const wchar_t* const kUpdatePK = L"UPDATE idmng SET curid = curid + %d";
const wchar_t* const kSelectPK = L"SELECT curid FROM idmng";
const wchar_t* const kLastSortCode = L"99999999";
const wchar_t* const kLastSortPiece = L"zzz";
constexpr int kDriverChars = 260;
constexpr int kMaxDecimalScale = 28;
// Days from 1899-12-30 (day 0 of the OLE date) to 1970-01-01.
constexpr long kOleDaysTo1970 = 25569;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day falls at the very end of its year and January
    // and February belong to the year before.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // (153 * n + 2) / 5 is the number of days before month n, with March as 0: April gives 155 / 5
    // = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 = 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

// The decimal digits of the 96-bit number hi:lo, by repeated division of its three 32-bit words by 10.
CString DecimalDigits(uint32_t hi, uint64_t lo)
{
    uint32_t words[3] = {hi, static_cast<uint32_t>(lo >> 32), static_cast<uint32_t>(lo)};
    std::wstring reversed;
    // The body runs once even for zero, which gives "0" and not an empty text.
    do {
        uint64_t rest = 0;
        for (uint32_t& w : words) {
            // rest is below 10, so part stays under 10 * 2^32 and its quotient fits back into 32
            // bits.
            const uint64_t part = (rest << 32) | w;
            w = static_cast<uint32_t>(part / 10);
            rest = part % 10;
        }
        reversed += static_cast<wchar_t>(L'0' + rest);
    } while (words[0] || words[1] || words[2]);
    return CString(std::wstring(reversed.rbegin(), reversed.rend()));
}

}  // namespace

namespace dblink {
CString ModulePath() { return os::GetProgramFolder(); }
}  // namespace dblink

void CToolFunc::WriteToFile(const wchar_t* text, const wchar_t* path)
{
    if (!text || !path) return;
    CStdioFileEx file;
    // modeNoTruncate keeps the content of an existing file, which modeCreate alone would empty.
    if (!file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeNoTruncate | CStdioFileEx::modeReadWrite |
                             CStdioFileEx::typeText | CStdioFileEx::shareExclusive))
        return;
    try {
        file.SeekToEnd();
        file.WriteString((CString(text) + L"\n").c_str());
    } catch (const CFileException&) {
        // Nothing to report to: the caller asked for a best-effort append.
    }
}

int CToolFunc::SeekFile(const CString& path) { return KVX_TOOLS::SeekFile(path); }

void CToolFunc::SpliterString(CString& text, CString& separator, CStringArray& list)
{
    if (separator.IsEmpty()) {
        list.Add(text);
        return;
    }
    // text is used up as the pieces are cut: "a,,b" split at "," gives "a", "" and "b" and leaves
    // "b" in text. An empty rest is not added, so "a,b," gives two pieces.
    for (int pos = text.Find(separator); pos >= 0; pos = text.Find(separator)) {
        list.Add(text.Left(pos));
        text = text.Mid(pos + separator.GetLength());
    }
    if (!text.IsEmpty()) list.Add(text);
}

void CToolFunc::SpliterString(const CString& text, const CString& separator, std::vector<CString>& list)
{
    KVX_TOOLS::SplitString(text, separator, list);
}

int CToolFunc::DeleteNoNullDirectory(const wchar_t* folder) { return KVX_TOOLS::DeleteNoNullDirectory(folder); }

int CToolFunc::DeleteNoNullDirectory2(const wchar_t* folder) { return KVX_TOOLS::DeleteNoNullDirectory(folder); }

void CToolFunc::CreateAGuidCode(CString& guid)
{
    os::Guid g = os::NewGuid();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    long days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                              static_cast<unsigned>(local.tm_mday)) +
                kOleDaysTo1970;
    uint32_t seconds = static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    // Six bytes of the new GUID are replaced by the local date and time, high byte first.
    // 2000-01-01 is day 10957 + 25569 = 36526 = 0x8EAE, stored as 8E AE; the second 86399 =
    // 0x1517F becomes 00 01 51 7F.
    g.data4[2] = static_cast<uint8_t>(days >> 8);
    g.data4[3] = static_cast<uint8_t>(days);
    g.data4[4] = static_cast<uint8_t>(seconds >> 24);
    g.data4[5] = static_cast<uint8_t>(seconds >> 16);
    g.data4[6] = static_cast<uint8_t>(seconds >> 8);
    g.data4[7] = static_cast<uint8_t>(seconds);
    guid = os::GuidToHex32(g);
}

void CToolFunc::CreateGUID(CString& guid) { KVX_TOOLS::CreateGUID(guid); }

int CToolFunc::CheckPointCount(CString& text)
{
    int count = 0;
    for (wchar_t c : text) count += c == L'.';
    return count;
}

long CToolFunc::BeginTrans(IODBCConn* conn)
{
    if (!conn) return 0;
    try {
        auto c = conn->GetConnection();
        return c ? c->BeginTrans() : 0;
    } catch (const dblink::DbError&) {
        return 0;
    }
}

long CToolFunc::CommitTrans(IODBCConn* conn)
{
    if (!conn) return 0;
    try {
        auto c = conn->GetConnection();
        if (!c) return -1;
        c->CommitTrans();
        return 0;
    } catch (const dblink::DbError&) {
        return -1;
    }
}

long CToolFunc::RollbackTrans(IODBCConn* conn)
{
    if (!conn) return 0;
    try {
        auto c = conn->GetConnection();
        if (!c) return -1;
        c->RollbackTrans();
        return 0;
    } catch (const dblink::DbError&) {
        return -1;
    }
}

bool CToolFunc::UpdatePK(IODBCConn* conn, int count)
{
    return conn && conn->ExecuteSQL(CString::Formatted(kUpdatePK, count));
}

int64_t CToolFunc::SelectPK(IODBCConn* conn)
{
    if (!conn) return -1;
    dblink::RecordsetPtr rs = conn->GetRecord(kSelectPK, dblink::adOpenDynamic);
    if (!rs) return -1;
    int64_t value = 0;
    try {
        // An idmng without rows leaves value at 0, which GetTablePK rejects like the -1 of an
        // error.
        if (!rs->IsEOF()) value = KVX_TOOLS::LeadingInteger(rs->GetValue(L"curid"));
    } catch (const dblink::DbError&) {
        value = -1;
    }
    // Reached after a DbError too, since the catch above only sets value.
    rs->Close();
    return value;
}

int64_t CToolFunc::GetTablePK(IODBCConn* conn, int count, bool useTransaction)
{
    if (!conn || count <= 0) return -1;
    if (useTransaction && BeginTrans(conn) == 0) return -1;
    // The counter is raised before it is read, so the result is the last key of the reserved
    // range: curid 40 and count 5 give 45, for keys 41 to 45.
    int64_t value = UpdatePK(conn, count) ? SelectPK(conn) : -1;
    if (value > 0) {
        if (useTransaction && CommitTrans(conn) != 0) {
            RollbackTrans(conn);
            return -1;
        }
        return value;
    }
    if (useTransaction) RollbackTrans(conn);
    return -1;
}

void CToolFunc::SpliteFloor(std::vector<CString>& list, const CString& separator, const CString& floors)
{
    KVX_TOOLS::SplitFloor(list, separator, floors);
}

CString CToolFunc::ToString(tagDEC& value)
{
    // A decimal has at most 28 places.
    if (value.scale > kMaxDecimalScale) return CString();
    // The digits of the whole 96-bit magnitude, the point set in among them: no power of ten past
    // 10^19 fits a machine word, so the magnitude is never divided by one.
    CString text = DecimalDigits(value.Hi32, value.Lo64);
    if (value.scale > 0) {
        const int places = value.scale;
        // Zeros are put in front until one digit remains before the point: 5 with scale 3 becomes
        // "0005" and then "0.005".
        if (text.GetLength() <= places) text = CString(L'0', places + 1 - text.GetLength()) + text;
        text.Insert(text.GetLength() - places, L'.');
    }
    if (value.sign & 0x80) text = L"-" + text;
    return text;
}

CString CToolFunc::ToString(CStringArray& parts)
{
    CString text;
    for (const auto& p : parts) text += p + L".";
    // Takes off the point the loop adds last, and with it the points of empty parts at the end.
    text.TrimRight(L'.');
    return text;
}

bool CToolFunc::FindFiles(CString folder, CString part, CStringArray& list)
{
    folder.Replace(L'\\', L'/');
    for (const auto& e : os::FindFiles(folder + L"/*.*")) {
        if (e.isDirectory) continue;
        CString lower = e.name;
        lower.MakeLower();
        // Only the file name is lowered, so part has to come in lower case for its letters to
        // match. The name is added in its own case and without the folder.
        if (lower.Find(part) >= 0) list.Add(e.name);
    }
    return !list.IsEmpty();
}

DataBaseType CToolFunc::GetCurrentDataBaseType()
{
    CString folder = dblink::ModulePath();
    folder.TrimRight(L'/');
    CString driver =
        os::GetPrivateProfileString(L"AUTOREGEDIT", L"DRIVER", L"", folder + L"/config/DbLink.ini", kDriverChars);
    driver.MakeLower();
    if (driver.Find(L"postgresql") >= 0) return DB_POSTGRESQL;
    if (driver.Find(L"mysql") >= 0) return DB_MYSQL;
    if (driver.Find(L"sql server") >= 0) return DB_SQLSERVER;
    return DB_UNKNOWN;
}

CString CToolFunc::GenerateDESortCode(const CString& number)
{
    if (number.IsEmpty()) return CString();
    std::vector<CString> pieces;
    SpliterString(number, L".", pieces);
    CString code;
    for (const auto& piece : pieces) {
        // One such piece anywhere decides the whole code; what was gathered before it is dropped.
        if (piece == kLastSortPiece) return kLastSortCode;
        // Padding to four digits makes text order follow number order: "1.2.9" gives 000100020009,
        // which sorts before 000100020010 for "1.2.10".
        code += CString::Formatted(L"%.4d", static_cast<int>(KVX_TOOLS::LeadingInteger(piece)));
    }
    return code;
}

bool CToolFunc::IsCurVerSmall(const CString& version, const CString& other)
{
    return KVX_TOOLS::IsCurVerSmall(version, other);
}

int CToolFunc::ConvertVerToInt(const CString& version) { return KVX_TOOLS::ConvertVerToInt(version); }
