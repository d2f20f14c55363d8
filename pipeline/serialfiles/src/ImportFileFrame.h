#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "SerialFiles/SerialFiles.h"
#include "SerialFolders.h"

namespace serial_files {

// The serial-file manager. A merge runs under m_lock from start to end.
class ImportFileFrame : public ISerialFiles {
public:
    bool SaveBlockOutput(CString folder, CString name, const std::string& data) override;
    bool MergeAndUpload(const MergeRequest& request, std::vector<BlockCheckRecord>& blocks,
                        std::vector<DimCheckRecord>& dims, bool& merged, CString& replacement) override;
    void SetObserver(IKVXSchedulerOb* observer) override;

private:
    void Progress(const CString& text);
    void Report(const CString& text);
    // The UTF-8 bytes of table files, by table name.
    using TableBytes = std::map<CString, std::string>;
    // Appends the rows of one block output's tables to `pending`; false at a table whose file name is
    // not a plain name (the tables before it folded).
    bool FoldTables(const MergeRequest& request, const std::map<CString, CString>& tables, TableBytes& pending);
    // Writes table files (a table's first write in a merge replaces its file, later ones append); false
    // when a file cannot be written.
    bool WriteTables(const MergeRequest& request, const TableBytes& tables);

    std::mutex m_lock;
    std::mutex m_observerLock;
    IKVXSchedulerOb* m_observer = nullptr;
    CString m_projKey;
    int m_proxyId = 0;
    SerialFolders m_folders;
    // Table files written in this merge: the first write of a name replaces the file.
    std::set<CString> m_written;
};

}  // namespace serial_files
