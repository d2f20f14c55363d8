#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "Analyzer/IntakeData.h"
#include "os/CString.h"
#include "os/Export.h"

// The import package: the tables of one import written into the input folder, zipped into the
// package, uploaded through DocUpload and announced to the extract-import service, which applies it.
namespace intake {

class TableRow;

// The work folder "<program folder>temp/intake/", its input folder and the package "temp.rar" (a zip
// all the same). Paths end in '/'; missing levels are made on the way.
class KVX_API CIntakeFolder {
public:
    static CIntakeFolder& Get();
    CString GetWorkFolder();
    CString GetInputFolder();
    void ClearWorkFolder();
    bool ZipInput(CString& packagePath);
};

// A row of the three generic item tables.
struct StQDDEChangeRow {
    int projectId = 0;
    CString key;
    CString value;
};

// A change row of the civil consumption view.
struct StTJSwlRow {
    int projectId = 0;
    CString spare, name, unit, spec, quantityText;
};

// A change row of the installation consumption view.
struct StAZSwlRow {
    int projectId = 0;
    CString spare, name, unit, feature, calcItem, extra3, extra2, extra1, quantityText;
};

// A user bill or norm item as the item view hands it over.
struct StUserItem {
    CString identity, code, name, features, unit, quantity;
};

class KVX_API CImportFileBase {
public:
    virtual ~CImportFileBase() = default;
    virtual bool WriteConditionTables() = 0;
    virtual bool WriteUserItemTable(const CString& tableName, const std::vector<StUserItem>& items) = 0;

    // Clears the work folder, forgets the tables, refreshes the header and the data-kind code.
    void PrepareImport();
    bool WriteTable(const CString& tableName, const std::string& bytes);
    bool WriteDeletedItems(const CString& tableName, const std::vector<StQDDEChangeRow>& rows);
    bool WriteItemValues(const CString& tableName, const std::vector<StQDDEChangeRow>& rows);
    bool WriteItemModel(const CString& tableName, const std::vector<StQDDEChangeRow>& rows);
    // Condition tables, package, upload, announcement. A table that failed since PrepareImport
    // fails the import before anything is packed.
    bool CommitImport();
    bool UploadPackage(CString& serverFileId);
    bool AnnounceImport(const CString& serverFileId);

    const TavrelKVX_DA::StImportHeader& Header() const { return header_; }
    const CString& KindCode() const { return kindCode_; }
    // (GUID, table name) of each table written since PrepareImport.
    const std::vector<std::pair<CString, CString>>& WrittenTables() const { return written_; }

protected:
    // The model-table factor of a key and the ratio of a quantity text to it; both 0 when the
    // unit quantity is 0 or rounds to 0.
    void FactorAndRatio(const CString& key, const CString& quantityText, double& factor, double& ratio);
    // Rows of a table end with these three (most of them).
    void AppendProject(TableRow& row) const;
    // Condition tables: one row per value, or per pair, then the three; an empty list writes no
    // table. False at the first table that fails (the later ones not attempted).
    bool WriteValueTables(std::initializer_list<std::pair<const wchar_t*, const std::vector<CString>*>> lists);
    bool WritePairTable(const wchar_t* tableName, const std::vector<std::pair<CString, CString>>& pairs);

    TavrelKVX_DA::StImportHeader header_;
    CString kindCode_;
    std::vector<std::pair<CString, CString>> written_;
    bool failed_ = false;
};

// The civil tables.
class KVX_API CTJSerialFiles : public CImportFileBase {
public:
    static CTJSerialFiles& Get();
    static void Release();
    bool WriteConditionTables() override;
    bool WriteUserItemTable(const CString& tableName, const std::vector<StUserItem>& items) override;
    bool WriteModelTable(const CString& tableName, const std::vector<StTJSwlRow>& rows);
    bool WriteDeletionTable(const CString& tableName, const std::vector<StTJSwlRow>& rows);
    bool WriteUserTable(const CString& tableName, const std::vector<StTJSwlRow>& rows);
};

// The installation tables.
class KVX_API CAZSerialFiles : public CImportFileBase {
public:
    static CAZSerialFiles& Get();
    static void Release();
    bool WriteConditionTables() override;
    bool WriteUserItemTable(const CString& tableName, const std::vector<StUserItem>& items) override;
    bool WriteModelTable(const CString& tableName, const std::vector<StAZSwlRow>& rows);
};

// The rebar tables; kept until the library unloads.
class KVX_API CXkbSerialFiles : public CImportFileBase {
public:
    static CXkbSerialFiles& Get();
    bool WriteConditionTables() override;
    bool WriteUserItemTable(const CString& tableName, const std::vector<StUserItem>& items) override;
    bool WriteJointTable(const CString& tableName, const std::vector<const TavrelKVX_DA::XkbJointCell*>& cells);
    bool WriteSummaryTable(const CString& tableName, const std::vector<const TavrelKVX_DA::XkbSummaryCell*>& cells);
};

// The project type's writer: "土建预算" civil, "安装预算" installation, "钢筋预算" rebar, else none.
KVX_API CImportFileBase* WriterForProjectType(const CString& projType);

}  // namespace intake
