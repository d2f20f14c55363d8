#pragma once

#include "PlanIntakeData.h"

namespace planintake {

// The import's course: the file choice, a binding dialog by the file's kind, the automatic matching,
// the manual matching when both sides keep tasks.
class CPlanIntakeMng : public IPlanIntakeInterface {
public:
    // `serverTable`: the automation's servers (the installation's by default).
    explicit CPlanIntakeMng(PlanIntakeData::IdMaker makeId = {}, CString serverTable = CString());
    bool RunImport() override;
    void SetSoftPlan(const std::vector<PlanTaskInfo>& tasks) override { m_data.BuildSoftPlan(tasks); }
    void GetAddedTasks(std::vector<PlanTaskInfo>& tasks) override { tasks = m_data.Added(); }
    void GetDeletedTasks(std::vector<CString>& ids) override { ids = m_data.Deleted(); }
    void GetUpdatedTasks(std::vector<PlanTaskInfo>& tasks) override { tasks = m_data.Updated(); }
    PlanIntakeData& Data() { return m_data; }

private:
    bool ChooseFile();
    PlanIntakeData m_data;
    CString m_serverTable;
    CString m_path;
    CString m_extension;
    CString m_fileName;
};

}  // namespace planintake
