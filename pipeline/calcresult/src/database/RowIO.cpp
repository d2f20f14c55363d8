/*
 * Finds the columns of each row kind by name once per cursor, then fills one record at a time from
 * the positions found. A caller builds the column struct from a cursor and passes both to the
 * matching row reader for as long as the cursor moves over rows. Integers, reals and flags go
 * through three shared readers that look again at whatever SQLite gives as 0; a value that does
 * not convert throws and leaves the record partly filled. QVRESULT_V1 picks one of two table
 * layouts at compile time. The insertion of attribute records and the cutting of names for storage
 * are here too, for the saving code.
 */
#include "database/RowIO.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>

#include "database/ListText.h"

namespace {

int Column(const dblink::Cursor& c, const wchar_t* name) { return c.ColumnIndex(name); }
// Without the ID the position is -1, which makes the readers skip the field, so the record keeps
// the ID it had before.
int IdColumn(const dblink::Cursor& c, bool withId) { return withId ? c.ColumnIndex(L"ID") : -1; }

// Called where a number came back as 0, since a null and a stored 0 look the same by then.
void NotNull(const dblink::Cursor& c, int column)
{
    if (c.IsNull(column)) throw dblink::DbError(CString::Formatted(L"null value in column %d", column));
}

}  // namespace

EngColumns::EngColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), qdCode(Column(c, L"QDCode")), deCode(Column(c, L"DECode")), qdName(Column(c, L"QDName")),
      deName(Column(c, L"DEName")), outDesignLevel(Column(c, L"OutDesignLevel")),
      naturalLevel(Column(c, L"NaturalLevel"))
{}

FloorColumns::FloorColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), engFloor(Column(c, L"EngFloor")), qualityFloor(Column(c, L"QualityFloor")),
      floorUnderLevel(Column(c, L"FloorUnderLevel")), floorHeight(Column(c, L"FloorHeight"))
{}

#ifdef QVRESULT_V1
ComponentColumns::ComponentColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), engFloor(Column(c, L"EngFloor")), compGuid(Column(c, L"CompGUID")),
      dispName(Column(c, L"DispName")), axisPosition(Column(c, L"AxisPosition")), compIndex(Column(c, L"CompIndex")),
      relativeItems(Column(c, L"RelativeItems")), addInfoItems(Column(c, L"AddInfoItems"))
{}

AttrColumns::AttrColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), attrName(Column(c, L"AttrName")), sectCode(Column(c, L"SectCode")),
      dispName(Column(c, L"DispName")), paramters(Column(c, L"Paramters"))
{}

// In this layout the bill flag, the units and the multiple type belong to the attribute record; in
// the other layout the first, UnitType and MutiType are columns of the result.
AttrRecordColumns::AttrRecordColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), attrName(Column(c, L"AttrName")), isQD(Column(c, L"IsQD")),
      qdIndex(Column(c, L"QDIndex")), index(Column(c, L"Index")), name(Column(c, L"Name")), unit(Column(c, L"Unit")),
      unitType(Column(c, L"UnitType")), mutiType(Column(c, L"MutiType")), itemType(Column(c, L"ItemType")),
      expression(Column(c, L"Expression"))
{}

ResultColumns::ResultColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), resultItems(Column(c, L"ResultItems")), zengJias(Column(c, L"ResultZengJias")),
      kouJians(Column(c, L"ResultKouJians")), calResultType(Column(c, L"CalResultType")),
      userEditResult(Column(c, L"UserEditResult"))
{}

#else
ComponentColumns::ComponentColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), engFloor(Column(c, L"EngFloor")), compGuid(Column(c, L"CompGUID")),
      axisPosition(Column(c, L"AxisPosition")), compType(Column(c, L"CompType")),
      relativeItems(Column(c, L"RelativeItems")), addInfoItems(Column(c, L"AddInfoItems"))
{}

AttrColumns::AttrColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), attrIdentity(Column(c, L"AttrIdentity")), sectCode(Column(c, L"SectCode")),
      dispName(Column(c, L"DispName")), paramters(Column(c, L"Paramters")), mainAttrGuid(Column(c, L"MainAttrGUID")),
      subCompType(Column(c, L"SubCompType"))
{}

AttrRecordColumns::AttrRecordColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), refGuid(Column(c, L"RefGUID")), index(Column(c, L"Index")), name(Column(c, L"Name")),
      unit(Column(c, L"Unit")), itemType(Column(c, L"ItemType")), expression(Column(c, L"Expression"))
{}

// UnitType, MutiType and IsQD are found here and not in AttrRecordColumns, so in this layout a
// bill result is told by its own row.
ResultColumns::ResultColumns(const dblink::Cursor& c, bool withId)
    : id(IdColumn(c, withId)), resultItems(Column(c, L"ResultItems")), zengJias(Column(c, L"ResultZengJias")),
      kouJians(Column(c, L"ResultKouJians")), calResultType(Column(c, L"CalResultType")),
      userEditResult(Column(c, L"UserEditResult")), unitType(Column(c, L"UnitType")), mutiType(Column(c, L"MutiType")),
      isQD(Column(c, L"IsQD")), category(Column(c, L"Category")), qdListIndex(Column(c, L"QdListIndex"))
{}

#endif

CString ReadText(const dblink::Cursor& c, int column) { return c.IsNull(column) ? CString() : c.GetText(column); }

// The cursor gives a null as the empty text.
void ReadTextInto(const dblink::Cursor& c, int column, CString& text) { c.GetTextInto(column, text); }

std::string_view ReadListText(const dblink::Cursor& c, int column) { return c.GetUtf8(column); }

namespace {

[[noreturn]] void NotConvertible(int column)
{
    throw dblink::DbError(CString::Formatted(L"value of column %d does not convert", column));
}

// What a value SQLite reads as 0 holds: a null or a text that is no number does not convert; a
// number (0, a real between -1 and 1, a text of one) is taken as the number it is.
double ZeroReadValue(const dblink::Cursor& c, int column)
{
    // A null gets its own message here, before its text is looked at.
    NotNull(c, column);
    // The spaces and one plus sign are taken off because from_chars accepts neither in front of a
    // number: " +0.0 " is cut to "0.0" and gives 0. Other white space stays and makes the text
    // fail.
    std::string_view text = c.GetUtf8(column);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    // The parse has to reach the end of the text: "0abc" stops at the a and is refused, as is
    // "0x10" at the x. from_chars does not depend on the locale, so the decimal sign is the point
    // on every machine. It also accepts "inf" and "nan", which is why the value must be finite.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        NotConvertible(column);
    return value;
}

// Serves ReadInt for values first read as 0: a real 0.7 arrives as 0.7 and becomes 0, and a text
// "0.5e3" arrives as 500 and stays 500.
int ToInt(double value, int column)
{
    value = std::trunc(value);  // cut toward 0, as SQLite cuts every other real read as an integer
    // The range is tested before the cast because converting a double outside the range of int is
    // undefined. Written as a negation, the test would refuse a NaN as well.
    if (!(value >= INT_MIN && value <= INT_MAX)) NotConvertible(column);
    return static_cast<int>(value);
}

}  // namespace

// Only a 0 is asked what it was; any other number must fit in 32 bits.
int ReadInt(const dblink::Cursor& c, int column)
{
    // Read with 64 bits so that a number too large is seen: 4294967297 is refused here, where its
    // low 32 bits alone would pass as 1.
    const long long v = c.GetInt(column);
    if (v == 0) return ToInt(ZeroReadValue(c, column), column);
    if (v < INT_MIN || v > INT_MAX) NotConvertible(column);
    return static_cast<int>(v);
}

// A value other than 0 is returned at once; a 0, also a negative one, costs a second look at the
// text to tell it from a null or a word.
double ReadReal(const dblink::Cursor& c, int column)
{
    const double v = c.GetDouble(column);
    return v == 0 ? ZeroReadValue(c, column) : v;
}

// Any number but 0 is true, so is the text "true" (in any case); "false" is false.
bool ReadFlag(const dblink::Cursor& c, int column)
{
    // A number is settled here without its text. The words "true" and "false" both read as 0, so
    // they go on to the comparisons below.
    if (c.GetInt(column) != 0) return true;
    NotNull(c, column);
    const std::string_view text = c.GetUtf8(column);
    // Only the column's text is lowered, so the word passed in must be in lower case. The cast to
    // unsigned char is needed because tolower is undefined for the negative values a plain char
    // can have with UTF-8 bytes.
    const auto is = [text](std::string_view word) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    if (is("true")) return true;
    if (is("false")) return false;
    // A real 0.5 was cut to 0 by GetInt but counts as true here, while a text such as "yes" throws
    // instead of passing as false.
    return ZeroReadValue(c, column) != 0;
}

// The row has no column for its kind, so isQD comes from the caller, who knows which table the
// cursor reads.
void ReadEngRow(const dblink::Cursor& c, const EngColumns& k, EngRow& row, int version, bool isQD)
{
    row.IsQD = isQD;
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    if (version >= 5) {
        ReadTextInto(c, k.qdCode, row.QDCode);
        ReadTextInto(c, k.deCode, row.DECode);
    } else {
        // The code passes through an int: 10101 becomes "10101", a text "007" becomes "7", and a
        // code that is no number throws.
        row.QDCode = CString::Formatted(L"%d", ReadInt(c, k.qdCode));
        row.DECode = CString::Formatted(L"%d", ReadInt(c, k.deCode));
    }
    ReadTextInto(c, k.qdName, row.QDName);
    ReadTextInto(c, k.deName, row.DEName);
    row.OutDesignLevel = ReadReal(c, k.outDesignLevel);
    row.NaturalLevel = ReadReal(c, k.naturalLevel);
}

void ReadFloorRow(const dblink::Cursor& c, const FloorColumns& k, FloorRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    ReadTextInto(c, k.engFloor, row.EngFloor);
    ReadTextInto(c, k.qualityFloor, row.QualityFloor);
    row.FloorUnderLevel = ReadReal(c, k.floorUnderLevel);
    row.FloorHeight = ReadReal(c, k.floorHeight);
}

#ifdef QVRESULT_V1
// Columns a statement does not select (-1) leave their fields as they are.
void ReadComponentRow(const dblink::Cursor& c, const ComponentColumns& k, ComponentRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    ReadTextInto(c, k.engFloor, row.EngFloor);
    ReadTextInto(c, k.compGuid, row.CompGUID);
    if (k.dispName >= 0) ReadTextInto(c, k.dispName, row.DispName);
    ReadTextInto(c, k.axisPosition, row.AxisPosition);
    ReadTextInto(c, k.compIndex, row.CompIndex);
    DecodeList(ReadListText(c, k.relativeItems), row.RelativeItems);
    DecodeList(ReadListText(c, k.addInfoItems), row.AddInfoItems);
}

// The name identifies the set here and is read as plain text, so there is nothing to decode and
// the result is true on each return. The bool keeps the signature in line with the other layout,
// and callers can test it in both.
bool ReadAttrRow(const dblink::Cursor& c, const AttrColumns& k, AttrRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    ReadTextInto(c, k.attrName, row.AttrName);
    row.SectCode = ReadInt(c, k.sectCode);
    if (k.dispName >= 0) ReadTextInto(c, k.dispName, row.DispName);
    DecodeList(ReadListText(c, k.paramters), row.Paramters);
    return true;
}

void ReadAttrRecordRow(const dblink::Cursor& c, const AttrRecordColumns& k, AttrRecordRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    // A statement that leaves AttrName out gives -1, and the record keeps the name it had.
    if (k.attrName >= 0) ReadTextInto(c, k.attrName, row.AttrName);
    row.IsQD = ReadFlag(c, k.isQD);
    row.QDIndex = ReadInt(c, k.qdIndex);
    ReadTextInto(c, k.index, row.Index);
    ReadTextInto(c, k.name, row.Name);
    ReadTextInto(c, k.unit, row.Unit);
    row.UnitType = ReadInt(c, k.unitType);
    row.MutiType = ReadInt(c, k.mutiType);
    row.ItemType = ReadInt(c, k.itemType);
    ReadTextInto(c, k.expression, row.Expression);
}

void ReadResultRow(const dblink::Cursor& c, const ResultColumns& k, ResultRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    DecodeList(ReadListText(c, k.resultItems), row.ResultItems);
    DecodeList(ReadListText(c, k.zengJias), row.ResultZengJias);
    DecodeList(ReadListText(c, k.kouJians), row.ResultKouJians);
    row.CalResultType = ReadInt(c, k.calResultType);
    // The column is null when the result has no edit, as BindResultRowHead writes it, so it is
    // read as list text without a null check.
    DecodeUserEditResult(ReadListText(c, k.userEditResult), row.UserEditResult);
}

#else
void ReadComponentRow(const dblink::Cursor& c, const ComponentColumns& k, ComponentRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    ReadTextInto(c, k.engFloor, row.EngFloor);
    ReadTextInto(c, k.compGuid, row.CompGUID);
    ReadTextInto(c, k.axisPosition, row.AxisPosition);
    row.CompType = ReadInt(c, k.compType);
    DecodeList(ReadListText(c, k.relativeItems), row.RelativeItems);
    DecodeList(ReadListText(c, k.addInfoItems), row.AddInfoItems);
}

bool ReadAttrRow(const dblink::Cursor& c, const AttrColumns& k, AttrRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    // Decoded before the other fields: on false only the ID may have been set, and a record reused
    // from row to row still holds the rest of the previous row. The caller must then drop the
    // record.
    if (!DecodeElement(ReadListText(c, k.attrIdentity), row.Identity)) return false;
    row.SectCode = ReadInt(c, k.sectCode);
    ReadTextInto(c, k.dispName, row.DispName);
    DecodeList(ReadListText(c, k.paramters), row.Paramters);
    ReadTextInto(c, k.mainAttrGuid, row.MainAttrGUID);
    row.SubCompType = ReadInt(c, k.subCompType);
    return true;
}

void ReadAttrRecordRow(const dblink::Cursor& c, const AttrRecordColumns& k, AttrRecordRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    ReadTextInto(c, k.refGuid, row.RefGUID);
    ReadTextInto(c, k.index, row.Index);
    ReadTextInto(c, k.name, row.Name);
    ReadTextInto(c, k.unit, row.Unit);
    row.ItemType = ReadInt(c, k.itemType);
    ReadTextInto(c, k.expression, row.Expression);
}

void ReadResultRow(const dblink::Cursor& c, const ResultColumns& k, ResultRow& row)
{
    if (k.id >= 0) row.ID = ReadInt(c, k.id);
    DecodeList(ReadListText(c, k.resultItems), row.ResultItems);
    DecodeList(ReadListText(c, k.zengJias), row.ResultZengJias);
    DecodeList(ReadListText(c, k.kouJians), row.ResultKouJians);
    row.CalResultType = ReadInt(c, k.calResultType);
    DecodeUserEditResult(ReadListText(c, k.userEditResult), row.UserEditResult);
    row.UnitType = ReadInt(c, k.unitType);
    row.MutiType = ReadInt(c, k.mutiType);
    row.IsQD = ReadFlag(c, k.isQD);
    // Takes the whole record and not one field, like AppendCategory, which writes this column when
    // a result is saved.
    DecodeCategory(ReadListText(c, k.category), row);
    row.QdListIndex = ReadInt(c, k.qdListIndex);
}

#endif

#ifdef QVRESULT_V1
// The ten columns stand in the order in which BindAttrRecord fills places 1 to 10; a column added
// to one must be added to the other at the same place. Index is a keyword of SQLite, so its
// brackets are needed.
CString AttrRecordInsertText(const CString& table)
{
    return L"INSERT INTO " + table +
           L" ([AttrName], [IsQD], [QDIndex], [Index], [Name], [Unit], [UnitType], [MutiType], [ItemType], "
           L"[Expression]) "
           L"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

void BindAttrRecord(dblink::Statement& s, const AttrRecordRow& row)
{
    s.BindText(1, row.AttrName);
    s.BindFlag(2, row.IsQD);
    s.BindInt(3, row.QDIndex);
    s.BindText(4, row.Index);
    s.BindText(5, row.Name);
    s.BindText(6, row.Unit);
    s.BindInt(7, row.UnitType);
    s.BindInt(8, row.MutiType);
    s.BindInt(9, row.ItemType);
    s.BindText(10, row.Expression);
}
#else
// The six columns match places 1 to 6 of BindAttrRecord below. RefGUID must be among them, because
// SaveAttrRecordRows finds a stored record again by it.
CString AttrRecordInsertText(const CString& table)
{
    return L"INSERT INTO " + table +
           L" ([RefGUID], [Index], [Name], [Unit], [ItemType], [Expression]) VALUES (?, ?, ?, ?, ?, ?)";
}

void BindAttrRecord(dblink::Statement& s, const AttrRecordRow& row)
{
    s.BindText(1, row.RefGUID);
    s.BindText(2, row.Index);
    s.BindText(3, row.Name);
    s.BindText(4, row.Unit);
    s.BindInt(5, row.ItemType);
    s.BindText(6, row.Expression);
}
#endif

// Walks from the end towards the start and keeps the tail: of 300 characters of one unit each,
// start stops at 45 and the last 255 remain. SaveEngRows compares names in this form as well as
// storing them.
CString StoredName(const CString& name)
{
    // The last 255 UTF-16 code units, as the design's column holds them: a character above U+FFFF
    // takes two, and one that the cut would split is left out.
    constexpr std::size_t kUnits = 255;
    std::size_t start = name.size(), units = 0;
    while (start > 0) {
        const std::size_t width = static_cast<unsigned long>(name[start - 1]) > 0xFFFF ? 2 : 1;
        // With 254 units counted, a character of two would make 256, so the walk stops and 254
        // units are kept.
        if (units + width > kUnits) break;
        units += width;
        --start;
    }
    // start is 0 when the whole name fits, also for an empty one, and the name is returned as it
    // is.
    return start == 0 ? name : CString(name.substr(start));
}
