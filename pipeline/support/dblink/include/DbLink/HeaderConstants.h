/*
 * Declares constant wide-character texts under global names: setting keys, stage, class and field
 * names, pricing modes, service settings, record operations, separators and flags. Nothing is
 * computed here, and the texts themselves are not visible: each name is an exported constant
 * pointer that needs exactly one definition. Callers link to the symbol, so changing a text means
 * rebuilding the definition, while renaming or removing a name breaks whoever links to it.
 * DbLink.h includes this header, so these names reach every user of that one as well.
 */
#pragma once

#include "os/Export.h"

// Named texts of DbLink's header. They are part of the library's exported surface; DbLink itself
// reads none of them.

// Setting keys
KVX_API extern const wchar_t* const DBL_KEY_BCS;
// The extern is required: a const object at namespace scope is otherwise private to each source
// file and would need its value here. Both consts matter too, the first protecting the characters
// and the second keeping the pointer from being set to another text.
KVX_API extern const wchar_t* const DBL_KEY_GCS;
KVX_API extern const wchar_t* const DBL_KEY_DES;
KVX_API extern const wchar_t* const DBL_KEY_DAS;
KVX_API extern const wchar_t* const DBL_KEY_DABDS;
KVX_API extern const wchar_t* const DBL_KEY_DCS;
KVX_API extern const wchar_t* const DBL_KEY_BTES;
KVX_API extern const wchar_t* const DBL_KEY_FILEBLOCKPATH;
KVX_API extern const wchar_t* const DBL_KEY_FILEPATH;
KVX_API extern const wchar_t* const DBL_KEY_SERVER;
KVX_API extern const wchar_t* const DBL_KEY_FIXFILE;
KVX_API extern const wchar_t* const DBL_KEY_DATAFACT;
// The spelling of a name is part of the exported symbol, so callers and the definition must agree
// on it letter by letter.
KVX_API extern const wchar_t* const DBL_KEY_LEASTSERVDATE;
KVX_API extern const wchar_t* const DBL_KEY_DAYS;
KVX_API extern const wchar_t* const DBL_KEY_STARTTIME;
KVX_API extern const wchar_t* const DBL_KEY_ENDTIME;
KVX_API extern const wchar_t* const DBL_KEY_DELBEFOREDAY;
KVX_API extern const wchar_t* const DBL_KEY_RANK;
KVX_API extern const wchar_t* const DBL_KEY_PATH;
KVX_API extern const wchar_t* const DBL_KEY_PROJ;
KVX_API extern const wchar_t* const DBL_KEY_ZJFILE;
KVX_API extern const wchar_t* const DBL_KEY_PROJFILE;
// The DBL_KEY_ prefix is what makes this a legal name, since an identifier cannot begin with a
// digit.
KVX_API extern const wchar_t* const DBL_KEY_3DINFO;
KVX_API extern const wchar_t* const DBL_KEY_FQFILE;
KVX_API extern const wchar_t* const DBL_KEY_TABLESIZE;
KVX_API extern const wchar_t* const DBL_KEY_NAME;
KVX_API extern const wchar_t* const DBL_KEY_COUNT;
KVX_API extern const wchar_t* const DBL_KEY_DESTSOURCE;
// Several names from here on resemble the fields of StDatasource, but nothing ties them together:
// a change to that struct does not carry over to these texts, nor the other way round.
KVX_API extern const wchar_t* const DBL_KEY_DRIVER;
KVX_API extern const wchar_t* const DBL_KEY_HOST;
KVX_API extern const wchar_t* const DBL_KEY_PORT;
KVX_API extern const wchar_t* const DBL_KEY_DSN;
KVX_API extern const wchar_t* const DBL_KEY_DATABASE;
KVX_API extern const wchar_t* const DBL_KEY_USER;
KVX_API extern const wchar_t* const DBL_KEY_PWD;
KVX_API extern const wchar_t* const DBL_KEY_DESTSERV;
KVX_API extern const wchar_t* const DBL_KEY_SERVADDR;

// Project stages: the stage class and the stage code
KVX_API extern const wchar_t* const DBL_STAGE_CLASS_XMGK;
// The stage names come in pairs, DBL_STAGE_CLASS_x followed by DBL_STAGE_x with the same ending. A
// new stage needs both, and the two are easily confused because only the word CLASS tells them
// apart.
KVX_API extern const wchar_t* const DBL_STAGE_XMGK;
KVX_API extern const wchar_t* const DBL_STAGE_CLASS_ZJXX;
KVX_API extern const wchar_t* const DBL_STAGE_ZJXX;
KVX_API extern const wchar_t* const DBL_STAGE_CLASS_ZBXX;
KVX_API extern const wchar_t* const DBL_STAGE_ZBXX;
KVX_API extern const wchar_t* const DBL_STAGE_CLASS_ZBSM;
KVX_API extern const wchar_t* const DBL_STAGE_ZBSM;
KVX_API extern const wchar_t* const DBL_STAGE_CLASS_BDSM;
KVX_API extern const wchar_t* const DBL_STAGE_BDSM;
KVX_API extern const wchar_t* const DBL_STAGE_CLASS_GCGK;
KVX_API extern const wchar_t* const DBL_STAGE_GCGK;

// Class and item names of the cost-file data model
KVX_API extern const wchar_t* const DBL_CLASS_CBiaoDuanComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CMainDataComposite;
// These are global names, so the prefix is all that keeps short ones such as Name apart from
// identifiers in the including source.
KVX_API extern const wchar_t* const DBL_CLASS_Name;
KVX_API extern const wchar_t* const DBL_CLASS_UnitFileName;
KVX_API extern const wchar_t* const DBL_CLASS_CMonomialProjectComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CUnitProjectComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CMainDataItem;
KVX_API extern const wchar_t* const DBL_CLASS_CTabInfoComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CProjectStage;
KVX_API extern const wchar_t* const DBL_CLASS_CTabInfo;
KVX_API extern const wchar_t* const DBL_CLASS_CColInfoLeaf;
KVX_API extern const wchar_t* const DBL_CLASS_CProfileRowLeaf;
KVX_API extern const wchar_t* const DBL_CLASS_CInstructionText;
KVX_API extern const wchar_t* const DBL_CLASS_CBaseProjectComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CFBFXProjectComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CApartmentComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CFBFXConfigField;
KVX_API extern const wchar_t* const DBL_CLASS_CObjectConfigField;
KVX_API extern const wchar_t* const DBL_CLASS_CFstCsxmTotalItem;
KVX_API extern const wchar_t* const DBL_CLASS_CFstCsxmCommonItem;
KVX_API extern const wchar_t* const DBL_CLASS_CCustomTatolComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CCustomCompositeBF;
KVX_API extern const wchar_t* const DBL_CLASS_CCustomGeneralLeaf;
KVX_API extern const wchar_t* const DBL_CLASS_CGFSJTotal;
KVX_API extern const wchar_t* const DBL_CLASS_CGFSJItem;
KVX_API extern const wchar_t* const DBL_CLASS_CFYHZItem;
KVX_API extern const wchar_t* const DBL_CLASS_CDEItemComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CRCJLeaf;
KVX_API extern const wchar_t* const DBL_CLASS_CRCJComponent;
KVX_API extern const wchar_t* const DBL_CLASS_CQDItemComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CCSXMProjectComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CFstCsxmComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CSecCsxmComposite;
KVX_API extern const wchar_t* const DBL_CLASS_CEmbededDEComposite;

// Fee and total field names
KVX_API extern const wchar_t* const DBL_FIELD_bQdMode;
// The case of letters counts in the names of this group, which mix all-capital endings with mixed
// ones such as ZhanPerCent.
KVX_API extern const wchar_t* const DBL_FIELD_ZHDJ;
KVX_API extern const wchar_t* const DBL_FIELD_RGF;
KVX_API extern const wchar_t* const DBL_FIELD_CLF;
KVX_API extern const wchar_t* const DBL_FIELD_JXF;
KVX_API extern const wchar_t* const DBL_FIELD_GLF;
KVX_API extern const wchar_t* const DBL_FIELD_LR;
KVX_API extern const wchar_t* const DBL_FIELD_GCHZ_JZMJ;
KVX_API extern const wchar_t* const DBL_FIELD_GCHZ_GCZJ;
KVX_API extern const wchar_t* const DBL_FIELD_ZhanPerCent;
KVX_API extern const wchar_t* const DBL_FIELD_IAverageZhaoJia;
KVX_API extern const wchar_t* const DBL_FIELD_SNumber;
KVX_API extern const wchar_t* const DBL_FIELD_SName;

// Pricing modes
KVX_API extern const wchar_t* const DBL_PRICING_NORM;
// Compare a mode by its characters, with wcscmp or a string class. Using == between two wchar_t
// pointers compares addresses, and an equal text held elsewhere would count as different.
KVX_API extern const wchar_t* const DBL_PRICING_BILL;

// Service settings
KVX_API extern const wchar_t* const DBL_SERVICE_SOAP;
KVX_API extern const wchar_t* const DBL_SERVICE_ENDPOINT;
KVX_API extern const wchar_t* const DBL_SERVICE_FQPOINT;

// Record operations
KVX_API extern const wchar_t* const DBL_OP_ADD;
// The operations are texts, not an enum: they cannot be case labels in a switch, and the compiler
// will not notice a misspelt or unhandled one.
KVX_API extern const wchar_t* const DBL_OP_MODEFIED;
KVX_API extern const wchar_t* const DBL_OP_DEL;
KVX_API extern const wchar_t* const DBL_OP_QUERY;

// Separators and flags
KVX_API extern const wchar_t* const DBL_FLAG_TRUE;
// This is a text, not a bool. A pointer to a text converts to true, so if (DBL_FLAG_FALSE) would
// take the branch; a flag has to be compared with the text.
KVX_API extern const wchar_t* const DBL_FLAG_FALSE;
KVX_API extern const wchar_t* const DBL_QUOTE;
// Take the length with wcslen: sizeof gives the size of the pointer, not of the text.
KVX_API extern const wchar_t* const DBL_SEPARATOR;
KVX_API extern const wchar_t* const DBL_SEPARATOR2;
