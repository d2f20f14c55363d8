#pragma once

#include "QVResultBase/Variant.h"

#include "QVResultBase/ComTool.h"
#include "QVResultBase/DatabaseOper.h"
#include "QVResultBase/DeCategoryShowSetting.h"
#include "QVResultBase/FormulaFormer.h"
#include "QVResultBase/NumAndPrice.h"
#include "QVResultBase/QTResult.h"
#include "QVResultBase/QTXMResult.h"
#include "os/Export.h"

#include <vector>

#ifndef QVRESULT_V1
QVRESULT_INTERFACES_BEGIN
// The editable formula parser held by the director: numbers, variables, functions, SUM, AVERAGE
// and POW over lists and ranges (A1:A3), annotations in square brackets. One instance is shared:
// one thread at a time.
class IQVDMEditQTXMFormulaParser {
public:
    // Substitutes the (name, display text, value text) triples and evaluates; true when the
    // evaluated text was taken to its end. False, outputs unwritten, for a list of no whole triples.
    virtual bool Calculate(const CString& formula, const std::vector<CString>* variables, CString& displayText,
                           double& value) = 0;
    // The variables in order of occurrence (names is emptied first); false on unbalanced brackets
    // or a faulty argument list, keeping what was found.
    virtual bool GetVariables(const CString& formula, std::vector<CString>& names) = 0;
    // Appends the formula with SUM, AVERAGE and POW written out, annotations kept or dropped.
    virtual bool ExpandFormula(const CString& formula, CString& output, bool keepAnnotations) = 0;
    // The 0-based index of the first faulty character, -1 when none.
    virtual int GetErrorPosition(const CString& formula) = 0;
    virtual ~IQVDMEditQTXMFormulaParser() = default;
};
QVRESULT_INTERFACES_END
#endif

QVRESULT_INTERFACES_BEGIN
// The library's one object: every service is a member reached through it. Pointers it hands out
// live as long as the process and are never freed by the caller; the members are shared by all
// callers, so binding one to a file (OpenDatabase, GetQTXMResult) binds it for everybody.
class IQVDMDirector {
public:
    // The database access object on an existing file with the bill (isQD) or norm tables, or
    // null when the file is missing, cannot be opened or has no version.
    virtual IQVDMDatabaseOper* OpenDatabase(const CString& path, bool isQD) = 0;
    // Why the last OpenDatabase gave null, the file named in it (a file the untrusted opener refuses,
    // a results table that is no table).
    virtual CString GetLastDatabaseError() = 0;
    // The split presentation of the formula texts for true, the united one for false.
    virtual IQVDMFormulaFormer* GetFormulaFormer(bool split) = 0;
    virtual IQVDMComTool* GetComTool() = 0;
#ifdef QVRESULT_V1
    // The director's result file of version 8.2 opened on the path in bill (true) or norm mode;
    // null when it cannot be opened.
    virtual IQVDMQTResult* GetQTResult(const CString& path, bool qdMode) = 0;
#else
    // The unit prices of the project folder (its "QdPrice.xml" and "DePrice.xml").
    virtual IQVDMNumAndPrice* GetNumAndPrice(const CString& folder) = 0;
    virtual IQVDMDeCategoryShowSetting* GetDeCategoryShowSetting() = 0;
    virtual IQVDMEditQTXMFormulaParser* GetEditQTXMFormulaParser() = 0;
    // The result file object bound to the path, a new empty file made there when none exists;
    // null when none can be made.
    virtual IQVDMQTXMResult* GetQTXMResult(const CString& path) = 0;
    // Sets the path of the library upgrade map and returns the stored path.
    virtual const CString* SetLibUpgradeMapPath(const CString& path) = 0;
#endif
    virtual ~IQVDMDirector() = default;
};
QVRESULT_INTERFACES_END

#ifdef QVRESULT_V1
extern "C" KVX_API QVCALDBINTERFACE_V1::IQVDMDirector* GetIDMDirector_V1();
// Writes every result of the database as "value##formula##display" lines; true when written.
extern "C" KVX_API bool ExportDBToHaveDetailByMod_V1(const wchar_t* dbPath, const wchar_t* outPath, int isQD,
                                                     const wchar_t* optionPath);
#else
extern "C" KVX_API IQVDMDirector* GetIDMDirector();
// Writes every result of the database as "value##formula##display" lines; true when written.
extern "C" KVX_API bool ExportDBToHaveDetailByMod(const wchar_t* dbPath, const wchar_t* outPath, int isQD,
                                                  const wchar_t* optionPath);
#endif
