#pragma once

#include "QVResultBase/QTXMResult.h"
#include "resultfile/QTResult.h"

namespace XmlKit {
class IXMLTree;
}  // namespace XmlKit

class CQVDMQTXMResult : public IQVDMQTXMResult {
public:
    void GetItemResults(QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD,
                        QTXMFloorSet keep) override;
    void SaveResultFile(const QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD) override;
    QTXMDirNode* GetFloorTree(const CString& floor, const CString& qdKey, const CString& deKey, bool isQD) override;
    bool ListSections(std::vector<QTXMNameValue>& sections, bool isQD) override;
    bool SaveSysVariables(const std::vector<QTXMSysVarRec>& vars) override;
    bool LoadSysVariables(std::vector<QTXMSysVarRec>& vars) override;
    bool RemoveItemsByDatatype(const CString& deKey, const CString& qdKey, int kinds) override;
    bool KeepFloors(const QTXMFloorSet& keep, int editions) override;
    bool KeepSectionFloors(const QTXMFloorSet& keep, const CString& deKey, const CString& qdKey, int editions) override;
    bool ReplaceOrInsertItem(const QTXMItemRec& item, const CString& name, QTXMDirNode* node, bool insert) override;
    bool FindOrRemoveItem(QTXMItemRec& found, const CString& name, QTXMDirNode* node, bool remove) override;

    // Binds the object to the path: an existing file is taken as it is, a missing one is made with
    // the empty skeleton. False, path unchanged, when none can be made.
    bool LocateResultFile(const CString& path);
    const CString& FilePath() const { return m_path; }

private:
    bool ReadResultSection(QTXMFloorMap& floors, const CString& qdKey, const CString& deKey, bool isQD,
                           const QTXMFloorSet& keep);
    // Converts the version-8.3 file at the path into a new file beside it, renamed over it when
    // whole; a file the 8.3 reader cannot read stays as it was.
    void UpgradeV83File();
    bool RemoveFloors(const QTXMFloorSet& keep, const CString* tag, int editions);

    CString m_path;
};

// The section element's tag of a key pair, braces encoded.
CString SectionTag(const CString& qdKey, const CString& deKey);
// A version-8.3 item as an item of the 9.0 file, numbered n.
void ConvertV83Item(QTXMItemRec& target, const QTResultItem& source, int n);
// 32 hexadecimal digits, the third group in lower case.
CString MakeNodeGuid();
