#pragma once

// The messages between the scheduler and a worker: the 13 type names, the envelope and the payload
// records. Every record is a narrow text archive through TextArchive (SaveToText / LoadFromText);
// the member order is the byte layout, so never reorder, insert or remove a member.

#include <array>
#include <string>

#include "Crunch/ProcessModule.h"
#include "TextArchive/TextArchive.h"
#include "os/CString.h"

namespace PROC_COMM {

// The message types. Both programs compare received types with these.
inline constexpr wchar_t CT_Set_WorkSpace[] = L"Set_WorkSpace";      // S->W: workspace folder, GBK
inline constexpr wchar_t CT_Disp_PreProc[] = L"Disp_PreProc";        // S->W: side file of Disp_PreProc
inline constexpr wchar_t CT_Disp_Block[] = L"Disp_Block";            // S->W: side file of Disp_Block
inline constexpr wchar_t CT_Query_CurStatus[] = L"Query_CurStatus";  // S->W: empty
inline constexpr wchar_t CT_Stop[] = L"Stop";                        // S->W: empty, no answer
inline constexpr wchar_t CT_End[] = L"End";                          // either way: empty
inline constexpr wchar_t CT_Ret_CurStatus[] = L"Ret_CurStatus";      // W->S: Ret_CurStatus inline
inline constexpr wchar_t CT_Ret_ProcStatus[] = L"Ret_ProcStatus";    // W->S: Ret_ProcStatus inline
inline constexpr wchar_t CT_Ret_Result[] = L"Ret_Result";            // W->S: side file of tagProcessRet
inline constexpr wchar_t CT_Ret_ErrorCode[] = L"Ret_ErrorCode";      // W->S: eight digits, GBK
inline constexpr wchar_t CT_Undefine[] = L"Undefine";                // never sent: an envelope that does not load
inline constexpr wchar_t CT_InvalidPipe[] = L"InvalidPipe";          // never sent: the scheduler's broken pipe
inline constexpr wchar_t CT_Path[] = L"Path";                        // never sent nor handled

// The variable of a worker's environment that names, as its number, the discipline of the preprocessing
// the scheduler starts the worker for (the worker started at a package's opening). The worker loads that
// discipline's preprocessing library while it connects and waits for the item; nothing else reads it, and
// the worker removes it from its environment at its start, before its modules or the programs they start
// could see it.
inline constexpr char kPreprocessAheadVariable[] = "KVX_CRUNCH_PREPROCESS";

// The three types whose record travels in a side file when it is longer than the frame takes
// (Crunch::wire::kInlineRecordMax).
inline bool TravelsInSideFile(const CString& type)
{
    return type == CT_Disp_PreProc || type == CT_Disp_Block || type == CT_Ret_Result;
}

// The envelope of every message.
struct Comm_Env {
    CString strType;
    std::string strContent;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& strType& strContent;
    }
};

// Preprocess a project. The server texts stand in the order 2, 3, 4, 1.
struct Disp_PreProc {
    int nProjId = 0;
    KVX_DISCIPLINE eDiscipline = DISCIPLINE_NONE;
    CString strProjPath;
    CString strProjKey;
    CString strServer2;
    CString strServer3;
    CString strServer4;
    CString strServer1;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& nProjId& eDiscipline& strProjPath& strProjKey& strServer2& strServer3& strServer4& strServer1;
    }
};

// Process one block file (stage 2) or the project's public data (stage 3).
struct Disp_Block {
    // Places of the server texts in arrServer: the modules get &arrServer[0] as four consecutive texts.
    enum : int { SERVER4 = 0, SERVER2 = 1, SERVER3 = 2, SERVER1 = 3 };

    int nProjId = 0;
    KVX_PROC_STAGE eStage = STAGE_NONE;
    KVX_DISCIPLINE eDiscipline = DISCIPLINE_NONE;
    CString strProjKey;
    CString strBlockKey;
    CString strPubFilesDir;            // the project's work folder + "pubfiles"
    std::array<CString, 4> arrServer;  // fields 7 to 10: server 4, 2, 3, 1
    std::string strBlockData;

    // Server text n (1 to 4) as the caller of the scheduler numbered them.
    CString& Server(int n) { return arrServer[static_cast<std::size_t>(SlotOf(n))]; }
    const CString& Server(int n) const { return arrServer[static_cast<std::size_t>(SlotOf(n))]; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        // Element by element: the texts stand as four fields, with no collection preamble.
        ar& nProjId& eStage& eDiscipline& strProjKey& strBlockKey& strPubFilesDir& arrServer[0] & arrServer[1] &
            arrServer[2] & arrServer[3] & strBlockData;
    }

private:
    static int SlotOf(int n) { return n == 1 ? SERVER1 : n == 2 ? SERVER2 : n == 3 ? SERVER3 : SERVER4; }
};

// The answer to "Query_CurStatus".
struct Ret_CurStatus {
    int nProjId = 0;
    CString strProjKey;
    KVX_PROC_STAGE eStage = STAGE_NONE;
    KVX_PROC_STATUS eStatus = S_UNDEFINED;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& nProjId& strProjKey& eStage& eStatus;
    }
};

// A module's progress report, passed through.
struct Ret_ProcStatus {
    int nProjId = 0;
    CString strProjKey;
    CString strInfo;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/)
    {
        ar& nProjId& strProjKey& strInfo;
    }
};

}  // namespace PROC_COMM
