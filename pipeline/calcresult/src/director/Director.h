#pragma once

#include "QVResultBase/Director.h"
#include "database/DatabaseOper.h"
#include "formula/EditFormulaParser.h"
#include "formula/FormulaStrategy.h"
#include "price/NumAndPrice.h"
#include "resultfile/QTXMResult.h"
#include "tool/ComTool.h"
#include "tool/DeCategoryShowSetting.h"

class CQVDMDirector : public IQVDMDirector {
public:
    IQVDMDatabaseOper* OpenDatabase(const CString& path, bool isQD) override;
    IQVDMFormulaFormer* GetFormulaFormer(bool split) override
    {
        if (split) return &m_split;
        return &m_united;
    }
    IQVDMComTool* GetComTool() override { return &m_tool; }
    IQVDMNumAndPrice* GetNumAndPrice(const CString& folder) override
    {
        m_prices.SetFolder(folder);
        return &m_prices;
    }
    IQVDMDeCategoryShowSetting* GetDeCategoryShowSetting() override { return &m_categorySetting; }
    IQVDMEditQTXMFormulaParser* GetEditQTXMFormulaParser() override { return &m_parser; }
    IQVDMQTXMResult* GetQTXMResult(const CString& path) override;
    const CString* SetLibUpgradeMapPath(const CString& path) override;

private:
    CQVDMDatabaseOper m_database;
    CQVDMUniteFormulaResultStrategy m_united;
    CQVDMSplitFormulaResultStrategy m_split;
    CQVDMComTool m_tool;
    CQVDMNumAndPrice m_prices;
    CQVDMDeCategroryShowSetting m_categorySetting;
    CQVDMEditQTXMFormulaParser m_parser;
    CQVDMQTXMResult m_resultFile;
};

// The process-wide path of the library upgrade map.
CString LibUpgradeMapPath();
