#pragma once

#include "UpLTask.h"

namespace NORQ_BLOCKUPL {

// Upload kinds by project type; only "tozj" (4) changes a run.
enum UpLKind { UPL_KIND_NONE = 0, UPL_KIND_GJ = 1, UPL_KIND_TJ = 2, UPL_KIND_AZ = 3, UPL_KIND_TOZJ = 4, UPL_KIND_ZJ = 5 };

// Texts the user is told.
inline constexpr const wchar_t* kMsgFileMissing = L"工程文件不存在!";
inline constexpr const wchar_t* kMsgFileInUse = L"该工程文件正在使用,不能上传!";
inline constexpr const wchar_t* kMsgUserRejected = L"上传用户验证失败！";
inline constexpr const wchar_t* kMsgPlaceDeleted = L"上传失败！\r\n上传位置已被删除需重新上传。";
inline constexpr const wchar_t* kMsgUploadFailed = L"工程上传失败!";
inline constexpr const wchar_t* kMsgServiceFailed = L"工程上传服务调用失败!";
inline constexpr const wchar_t* kUploadLogFile = L"FileUpload.log";

// The block size a "blocksize" setting gives ("50k", "2M"; another unit, or a size of 0 or less:
// 51200).
int ParseBlockSize(const CString& setting);
int DetectKind(const CString& projType);

// One run of one task, on the task's upload thread.
class CUpLTool {
public:
    CUpLTool(CUpLTask& task, int run, int blockSize = 51200) : m_task(task), m_run(run), m_blockSize(blockSize) {}
    void Run();

    int BlockSize() const { return m_blockSize; }
    int Kind() const { return m_kind; }

private:
    enum { SEND_OK = 0, SEND_FAILED = 1, SEND_LOST = 2 };
    void ReadBlockSize();
    void DetectKind();
    bool CheckFile();
    bool FileExists();
    void UploadLoop();
    int SendBlock();
    CString GetDatumUrl();
    int Complete();
    void LogShortOffset(int offset);
    bool Current() const { return m_task.IsCurrentRun(m_run); }
    bool StoppedByCaller() const;
    void Stop(int state, int event);

    CUpLTask& m_task;
    int m_run;
    int m_blockSize;
    int m_kind = UPL_KIND_NONE;
    CString m_fileMd5;
};

// The thread body: one run of the task.
void RunUploadThread(CUpLTask* task, int run);

}  // namespace NORQ_BLOCKUPL
