#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
    void PrepareMerge(const MergeRequest& request) override;

private:
    // A block-output file as it was read: its size, change time and inode.
    struct FileStamp {
        long long size = -1;
        long long changedNs = 0;
        unsigned long long inode = 0;
        bool operator==(const FileStamp& o) const
        {
            return size == o.size && changedNs == o.changedNs && inode == o.inode;
        }
    };
    static FileStamp StampOf(const CString& path);
    // The UTF-8 bytes of table files, by table name.
    using TableBytes = std::map<CString, std::string>;
    // One block output's tables: the rows of each name, as the UTF-8 bytes of its file, names whose rows
    // are empty left out. `any` when the output has a table at all.
    struct EncodedTables {
        TableBytes bytes;
        bool any = false;
    };
    static EncodedTables EncodeTables(const BlockOutput& output);
    // A block output read ahead, with its tables encoded and what its serial files' paths held before it
    // wrote them.
    struct AheadOutput {
        FileStamp stamp;
        BlockOutput output;
        EncodedTables tables;
        std::vector<SerialFolders::PriorFile> priors;
    };
    // What PrepareMerge read ahead for one request; `outputs` by path.
    struct Ahead {
        bool active = false;
        MergeRequest request;
        std::map<CString, AheadOutput> outputs;
        std::vector<CString> order;  // the paths in the merge's order (the listing's)
    };
    // The reading ahead is of this request and its files are still listed in the order read (and, with
    // `stamps`, still those read).
    bool AheadHolds(const MergeRequest& request, const std::vector<CString>& paths, bool stamps);
    // The request's preparation, when it is the one read ahead and its files are still those read; else
    // the preparation's writes are undone (and nothing is kept).
    bool TakeAhead(const MergeRequest& request, const std::vector<CString>& paths);
    void DropAhead();
    void Progress(const CString& text);
    void Report(const CString& text);
    // The bytes of table files as the pieces they are held in (the blocks' encoded tables, in the merge's
    // order), by table name: a file is its pieces one after the other.
    using TablePieces = std::map<CString, std::vector<std::string_view>>;
    // Appends one block output's encoded tables to `pending` (as pieces: the bytes stay where they are);
    // false at a table whose file name is not a plain name (the tables before it folded).
    bool FoldTables(const MergeRequest& request, const TableBytes& tables, TablePieces& pending);
    // Writes table files (a table's first write in a merge replaces its file, later ones append); false
    // when a file cannot be written.
    bool WriteTables(const MergeRequest& request, const TablePieces& tables);

    std::mutex m_lock;
    std::mutex m_observerLock;
    IKVXSchedulerOb* m_observer = nullptr;
    CString m_projKey;
    int m_proxyId = 0;
    SerialFolders m_folders;
    // Table files written in this merge: the first write of a name replaces the file.
    std::set<CString> m_written;
    Ahead m_ahead;
};

}  // namespace serial_files
