#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "ProjectDesk/ProjMngFrame.h"
#include "Reservoir/IActionLog.h"
#include "Reservoir/ProjectRecords.h"
#include "SvcProject/ProjectRecords.h"
#include "os/CString.h"

// What the desk, its grids and the history dialog share: the function codes, the project types'
// numbers, the time format, the local-copy and download checks and the project file of a package.
namespace desk {

using ::ToProjInfo;

constexpr const wchar_t* kCodeOpen = L"01001002";
constexpr const wchar_t* kCodeDelete = L"01001003";
constexpr const wchar_t* kCodeHistory = L"01001004";
constexpr const wchar_t* kCodeReport = L"01001005";
constexpr const wchar_t* kCodeAuthorise = L"01001006";

constexpr int kFirstFunctionId = 40000;
constexpr int kLastFunctionId = 41000;
constexpr int kFirstModifyId = 42000;
// A row's "修改" button: past 43000 the ids still authorise their own row.
constexpr int kLastModifyId = 0x7FFFFFFF;

constexpr unsigned WM_DESK_HISTORY = 0x0400 + 1205;    // 2229: a grid's double-click
constexpr unsigned WM_HISTORY_RELOAD = 0x0400 + 1206;  // 2230: the history must reload

// Sort rank of a project type: 土建 1, 钢筋 2, 安装 3, others 0.
int SortRank(const CString& projType);
// The opener's kind code: 钢筋 1, 土建 2, 安装 3, 钢筋下料 4, 造价 5, others -1.
int OpenerKind(const CString& projType);
// By rank, then by proxy id.
void SortProjects(std::vector<ProjectRecord*>& projects);

// "2015-03-06 09:05:07" as "150306周五09:05:07"; a text that is no date and time stays as it is.
CString FormatDeskTime(const CString& text);

// The function-use record of group "工程文件" (with the record's department and proxy ids when given).
void LogFunctionUse(const CString& function, const ProjectRecord* record);
void LogOperation(const CString& function, const ProjectRecord& record);

// The message boxes: the kit's with the exclamation icon, and the disk messages' with "提示".
void Warn(const CString& text);

// The folder must be absolute and its file system must have more free bytes than the size (a
// negative size never fits).
bool DownloadCheck(int64_t size);

// The project file of a local path: the path itself, or for a ".kvx" package the first project
// file of its kind inside it once unpacked (the package itself when none is found).
CString ProjectFileOf(const CString& path, const ProjectRecord& record);

// True with the local path when a local copy is recorded; otherwise offers the download, in a box
// with the icon asked for (the desk's grids ask with the question icon, the history with the warning).
bool LocalCopyCheck(const ProjectRecord* record, CString& path, const CString& action, unsigned icon);

// Open the project and view its report (the local store present); 1 when opened. The icon is the
// download question's.
int OpenProject(const ProjectRecord* record, unsigned icon);
int ViewReport(const ProjectRecord* record, unsigned icon);

// Whether a function gets a button or menu entry in the desk (cost: the "造价" tab or grid).
bool DeskOffers(const StDeskFunction& function, bool cost);
// The same in the history dialog.
bool HistoryOffers(const StDeskFunction& function, bool cost);
// The first function with the id, null for none.
const StDeskFunction* FindFunction(const std::vector<StDeskFunction>& functions, int id);

// One lock serialises every deletion of the process.
std::mutex& DeletionLock();

}  // namespace desk
