#pragma once

#include "DbLink/Database.h"
#include "QVResultBase/ResultRecords.h"

// The columns of one row kind in a cursor, found once by name; -1 for a column not read. The ID
// column is read only `withId` (a cursor over the table itself); on the seven-table join the name
// ID belongs to the mapping row.
struct EngColumns {
    EngColumns(const dblink::Cursor& c, bool withId);
    int id, qdCode, deCode, qdName, deName, outDesignLevel, naturalLevel;
};
struct FloorColumns {
    FloorColumns(const dblink::Cursor& c, bool withId);
    int id, engFloor, qualityFloor, floorUnderLevel, floorHeight;
};
#ifdef QVRESULT_V1
struct ComponentColumns {
    ComponentColumns(const dblink::Cursor& c, bool withId);
    int id, engFloor, compGuid, dispName, axisPosition, compIndex, relativeItems, addInfoItems;
};
struct AttrColumns {
    AttrColumns(const dblink::Cursor& c, bool withId);
    int id, attrName, sectCode, dispName, paramters;
};
struct AttrRecordColumns {
    AttrRecordColumns(const dblink::Cursor& c, bool withId);
    int id, attrName, isQD, qdIndex, index, name, unit, unitType, mutiType, itemType, expression;
};
struct ResultColumns {
    ResultColumns(const dblink::Cursor& c, bool withId);
    int id, resultItems, zengJias, kouJians, calResultType, userEditResult;
};
#else
struct ComponentColumns {
    ComponentColumns(const dblink::Cursor& c, bool withId);
    int id, engFloor, compGuid, axisPosition, compType, relativeItems, addInfoItems;
};
struct AttrColumns {
    AttrColumns(const dblink::Cursor& c, bool withId);
    int id, attrIdentity, sectCode, dispName, paramters, mainAttrGuid, subCompType;
};
struct AttrRecordColumns {
    AttrRecordColumns(const dblink::Cursor& c, bool withId);
    int id, refGuid, index, name, unit, itemType, expression;
};
struct ResultColumns {
    ResultColumns(const dblink::Cursor& c, bool withId);
    int id, resultItems, zengJias, kouJians, calResultType, userEditResult, unitType, mutiType, isQD, category,
        qdListIndex;
};
#endif

// Text fields read a null as the empty text. Integer, real and flag fields take the number SQLite
// reads (a real in an integer field cut toward 0); what it reads as 0 is looked at: a text must be a
// number (for a flag also "true" or "false", in any case), and a null or a text that is none does not
// convert: a DbError, as does an integer beyond 32 bits.
CString ReadText(const dblink::Cursor& c, int column);
// The same written over `text` (a field of the row being read: no text in between).
void ReadTextInto(const dblink::Cursor& c, int column, CString& text);
// A list column's text as its UTF-8 bytes, decoded as they are (never widened whole), before the
// cursor moves.
std::string_view ReadListText(const dblink::Cursor& c, int column);
int ReadInt(const dblink::Cursor& c, int column);
double ReadReal(const dblink::Cursor& c, int column);
bool ReadFlag(const dblink::Cursor& c, int column);

// Codes below version 5 are integers, read as such and written "%d".
void ReadEngRow(const dblink::Cursor& c, const EngColumns& k, EngRow& row, int version, bool isQD);
void ReadFloorRow(const dblink::Cursor& c, const FloorColumns& k, FloorRow& row);
void ReadComponentRow(const dblink::Cursor& c, const ComponentColumns& k, ComponentRow& row);
// False, with nothing after the identity read, when the identity does not decode. SectInfo is not
// read.
bool ReadAttrRow(const dblink::Cursor& c, const AttrColumns& k, AttrRow& row);
void ReadAttrRecordRow(const dblink::Cursor& c, const AttrRecordColumns& k, AttrRecordRow& row);
void ReadResultRow(const dblink::Cursor& c, const ResultColumns& k, ResultRow& row);

// The insertion of an attribute record with every column but the ID, and its values.
CString AttrRecordInsertText(const CString& table);
void BindAttrRecord(dblink::Statement& s, const AttrRecordRow& row);

// A name as stored: its last 255 UTF-16 code units.
CString StoredName(const CString& name);

// A column named with its table, as the statements write it: table.[column].
inline CString Q(const CString& table, const wchar_t* column) { return table + L".[" + column + L"]"; }
