#pragma once

namespace platform_server {

// The schema step of the project service's tables (see Store's migrations).
constexpr int kProjectSchemaVersion = 2;
extern const char* const kProjectSchemaStep;
// Each series keeps the id of its newest version not in the recycle bin (latest_id), kept by
// triggers in the transaction of every write, so lists find it without a search per row.
constexpr int kProjectLatestStepVersion = 3;
extern const char* const kProjectLatestStep;
extern const char* const kProjectLatestStepPostgresql;
// A processed version ("处理成功") carries status flag 8, set and cleared by triggers with the
// processing state.
constexpr int kProjectProcessedFlagStepVersion = 130;
extern const char* const kProjectProcessedFlagStep;
extern const char* const kProjectProcessedFlagStepPostgresql;
// The kinds of stored series become the texts the clients compare ("土建" → "土建预算", ...).
constexpr int kProjectKindTextStepVersion = 131;
extern const char* const kProjectKindTextStep;
// A page of a list costs what it holds: the listed series (those with a live version) are indexed by
// enterprise and id, and their number is kept per enterprise, department and kind by triggers.
constexpr int kProjectListedStepVersion = 161;
extern const char* const kProjectListedStep;
extern const char* const kProjectListedStepPostgresql;

}  // namespace platform_server
