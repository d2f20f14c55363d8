/*
 * Declares the director, the one object through which callers reach the database, the formula
 * strategies, the result file and the helper tools. It holds them all as members and gives out
 * plain pointers to them, with QVRESULT_V1 deciding which tools exist.
 */
#pragma once

#include "QVResultBase/Director.h"
#include "database/DatabaseOper.h"
#include "formula/FormulaStrategy.h"
#include "tool/ComTool.h"
#ifdef QVRESULT_V1
#include "resultfile/QTResult.h"
#else
#include "formula/EditFormulaParser.h"
#include "price/NumAndPrice.h"
#include "resultfile/QTXMResult.h"
#include "tool/DeCategoryShowSetting.h"
#endif

// The director owns what it returns: callers must not delete the pointers or use them after it is
// gone. Repeated calls give the same object, so opening a second database reuses the one behind an
// earlier pointer.
class CQVDMDirector : public IQVDMDirector {
public:
    IQVDMDatabaseOper* OpenDatabase(const CString& path, bool isQD) override;
    CString GetLastDatabaseError() override { return m_database.GetLastErrorText(); }
    IQVDMFormulaFormer* GetFormulaFormer(bool split) override
    {
        if (split) return &m_split;
        return &m_united;
    }
    IQVDMComTool* GetComTool() override { return &m_tool; }
#ifdef QVRESULT_V1
    IQVDMQTResult* GetQTResult(const CString& path, bool qdMode) override;
#else
    IQVDMNumAndPrice* GetNumAndPrice(const CString& folder) override
    {
        // The folder is set anew on each call, and it applies to earlier holders of this pointer
        // too.
        m_prices.SetFolder(folder);
        return &m_prices;
    }
    IQVDMDeCategoryShowSetting* GetDeCategoryShowSetting() override { return &m_categorySetting; }
    IQVDMEditQTXMFormulaParser* GetEditQTXMFormulaParser() override { return &m_parser; }
    IQVDMQTXMResult* GetQTXMResult(const CString& path) override;
    const CString* SetLibUpgradeMapPath(const CString& path) override;
#endif

private:
    CQVDMDatabaseOper m_database;
    CQVDMUniteFormulaResultStrategy m_united;
    CQVDMSplitFormulaResultStrategy m_split;
    CQVDMComTool m_tool;
#ifdef QVRESULT_V1
    CQVDMQTResult m_resultFile;
#else
    CQVDMNumAndPrice m_prices;
    CQVDMDeCategroryShowSetting m_categorySetting;
    CQVDMEditQTXMFormulaParser m_parser;
    CQVDMQTXMResult m_resultFile;
#endif
};

// The process-wide path of the library upgrade map.
CString LibUpgradeMapPath();
