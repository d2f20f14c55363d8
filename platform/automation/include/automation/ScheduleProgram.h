#pragma once

#include <cstdint>

// The schedule program's automation as the plan import uses it, and as its stand-in serves it: the
// ProgID and the dispatch ids of its object model.
namespace automation::schedule {

constexpr const wchar_t* kProgId = L"MSProject.Application";
// The stand-in's library, for the installation trees that map the ProgID to it.
constexpr const wchar_t* kStandInLibrary = L"ScheduleStandIn.so";

constexpr std::int32_t kVisible = 5006;    // Application, Boolean property
constexpr std::int32_t kFileOpen = 102;    // Application, method of 16 arguments, Boolean
constexpr std::int32_t kFileClose = 103;   // Application, method (Save, NoAuto), Boolean
constexpr std::int32_t kProjects = 5000;   // Application, the open projects
constexpr std::int32_t kCount = 65525;     // a collection's count
constexpr std::int32_t kDefault = 0;       // a collection's item, a project's name
constexpr std::int32_t kCloseFlag = 5104;  // Project, Boolean
constexpr std::int32_t kTasks = 1;         // Project, the task collection
constexpr std::int32_t kOutlineLevel = 188743765;
constexpr std::int32_t kName = 188743694;
constexpr std::int32_t kStart = 188743715;
constexpr std::int32_t kFinish = 188743716;
constexpr int kFileOpenArguments = 16;
constexpr int kReadOnlyArgument = 1;
constexpr int kOpenPoolArgument = 11;

}  // namespace automation::schedule
