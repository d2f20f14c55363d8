#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>

#include "store/P2SPBlock.h"

// A download's break-point file: the file service's block table with, per block, whether it is
// finished and how many bytes are stored, and at the root the downloaded total.
namespace Swarm {
class IXMLTree;
}  // namespace Swarm

class CBPFileMng {
public:
    CBPFileMng() = default;
    virtual ~CBPFileMng();

    // Takes ownership of `buffer` (new[]) and frees it.
    bool CreateBPFile(char* buffer, int length, const CString& path);
    bool OpenBPFile(const CString& path);
    // CreateBPFile, then OpenBPFile of the file it wrote, which is not read back: the root's figures come from
    // the table it saved.
    bool CreateAndOpenBPFile(char* buffer, int length, const CString& path);
    // The file `other` opened, now at `path` (renamed there), taken as OpenBPFile(path) would take it without
    // reading it again; `other` lets it go.
    void TakeOver(CBPFileMng& other, const CString& path);
    std::list<int> GetFinishedBlock();
    std::list<P2SPBlock> GetUnfinishedBlock();
    CString GetFileMD5() const { return m_fileMD5; }
    bool DeleteBPFile();
    int SetBlockState(const P2SPBlock& block);
    // Marks a block to be fetched again from its start at the next save.
    void ResetBlockState(int blockId);
    bool UpdateBreakPoint();
    const CString& GetPath() const { return m_path; }
    // The file is finished and gone: destruction leaves the path alone.
    void ForgetFile() { m_path.Empty(); }

    // Whether the opened file's block table can be downloaded: a block size above zero, a file
    // size not below zero, block ids 1 to the block count each present once, and a digest of 32
    // hexadecimal digits for the file and for every block. The reason for a refusal is logged.
    bool CheckBlockTable();

    // Block geometry derived from the root.
    int GetBlockCount() const;
    void GetBlockGeometry(int blockId, long long& offset, int& length) const;

    // Kept by the task progress.
    std::atomic<long long> m_nDownloaded{-1};
    int m_nBlockSize = 0;
    long long m_nFileSize = 0;

    // Every block id of the file with its block digest (for the re-check of a finished file).
    std::list<std::pair<int, CString>> GetAllBlocks();

private:
    // CreateBPFile's work: the table saved at `path`, or null (the reason logged).
    std::unique_ptr<Swarm::IXMLTree> Create(char* buffer, int length, const CString& path);
    // OpenBPFile's reading of a loaded table's root: the figures taken and `path` held, or false (the reason
    // logged).
    bool TakeRoot(Swarm::IXMLTree& tree, const CString& path);
    // Loads the file and calls `visit` with the tree standing on each "BlockItem" in turn; returns
    // the tree (for a caller that saves it) or null when the file does not load. A load failure is
    // logged under `caller` when one is named.
    std::unique_ptr<Swarm::IXMLTree> WalkBlockItems(const wchar_t* caller,
                                                    const std::function<void(Swarm::IXMLTree&)>& visit);

    CString m_path;
    CString m_fileMD5;
    std::map<int, std::pair<CString, CString>> m_pending;  // id -> (finish tag, downloaded)
};
