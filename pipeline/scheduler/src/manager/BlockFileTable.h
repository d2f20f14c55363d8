#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "manager/ProjFile.h"
#include "os/CString.h"

// The items of preprocessed projects (the block files and the one common item "input.pubdata"),
// handed one by one to free workers, with what came back of each.
namespace conductor {

class CCrunchMng;
class CProcessResMng;

inline constexpr const wchar_t* kCommonItem = L"input.pubdata";

enum BlockDispatch : int { BLOCK_NEW = 0, BLOCK_WAITING = 1, BLOCK_HANDED_OUT = 2, BLOCK_DONE = 3 };

struct CBlockFile {
    CString name;
    CString name2;
    int stage = STAGE_BLOCK;
    int state = BLOCK_NEW;
    CString path;
    std::string data;
    CProjFile* project = nullptr;
    bool handedTwice = false;
    // Hand-outs whose result has not come yet.
    int out = 0;
};

class CBlockFileTable {
public:
    // Hands the project's next item to a worker; false with an empty code when none is left, false
    // with "07050001" when the send failed, with "03050003" when the block folder is missing or
    // holds fewer items than its name counts.
    bool DispatchOne(CProjFile& project, CProcessResMng& pool, CString& errorCode);
    // Hands items that are still out a second time while a worker is idle; never the common item, and
    // never to a worker started for it.
    void Reassign(CProcessResMng& pool, CProjFile& project);
    // True only when the item was out and `newState` is BLOCK_DONE. A state other than done is not set
    // while another hand-out of the item is out: that one's result is awaited.
    bool SetResultState(CProjFile& project, const CString& name, int newState, const CString& source);
    // A failed result of the item counts (fails the project) unless another hand-out of it has already
    // succeeded; it then writes the discard line. A failure while the other hand-out still runs counts: that
    // run may never end. An item the table does not hold counts.
    bool FailureCounts(CProjFile& project, const CString& name, const CString& source);
    void Clear(CProjFile& project);
    // A block task from the owner of a peer's project: an item waiting to be handed out, with its
    // data.
    void AddPeerItem(CProjFile& project, const CString& name, int stage, const std::string& data);
    // The project's items as they are now (tests).
    std::vector<CBlockFile> Items(const CProjFile& project) const;

private:
    static CString Key(const CProjFile& project);
    // Under the project's block-list lock: the table's vector, made when missing.
    std::vector<CBlockFile>& Vector(const CProjFile& project);
    bool TakeOwnItem(CProjFile& project, CBlockFile& item, CString& errorCode);
    bool LoadItems(CProjFile& project, std::vector<CBlockFile>& items);
    // Sends the item to `worker`, or when none is given to an idle or new worker of the pool.
    bool Send(CProjFile& project, CProcessResMng& pool, CBlockFile& item, CCrunchMng* worker = nullptr);

    mutable std::mutex m_mapLock;
    std::map<CString, std::vector<CBlockFile>> m_mBlockFile;
};

}  // namespace conductor
