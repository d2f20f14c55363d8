#pragma once

#include <utility>

#include "os/CString.h"

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
class IQVIMProjectObject;
}  // namespace QVIMEXPIMP::Interface

namespace PrepCommon {

// A model database manager over ServerPaths' configuration folder ("QVIM_DB_Template.db",
// "QVIMDataLoadConfig.xml", "QVIMDataSaveConfig.xml") and its work folder; the caller owns it. Null
// without ServerPaths. The rebar module asks ServerPaths for the model database's own two folders
// (`GetDbConfigDir`, `GetDbWorkDir`), which name the same places.
enum class ModelFolders { Pipeline, ModelDb };
QVIMEXPIMP::Interface::CQVIMDBManager* NewModelManager(ModelFolders folders = ModelFolders::Pipeline);
// Reads the model database template and load configuration of those folders ahead of the run's bind
// (CQVIMDBManager::ReadInstallationAhead); silent.
void ReadModelInstallationAhead(ModelFolders folders);

// The model file of a project folder (with or without its separator): the first file, in
// os::FindFiles order, whose lower-cased name holds "qvim"; empty when there is none.
CString FindModelFile(const CString& folder);

// Gives the bound project object back and frees the manager's memory and the manager; both null
// after. Either may be null.
void CloseModel(QVIMEXPIMP::Interface::CQVIMDBManager*& manager, QVIMEXPIMP::Interface::IQVIMProjectObject*& project);

// A bound model (its manager and project object) that a run hands on to be closed later: closed
// (CloseModel) by Close or when the holder goes. A frame closes its run's model after the run's result.
class ModelToClose {
public:
    ModelToClose() = default;
    // Takes both; the caller's pointers are null after.
    ModelToClose(QVIMEXPIMP::Interface::CQVIMDBManager*& manager, QVIMEXPIMP::Interface::IQVIMProjectObject*& project)
        : m_manager(manager), m_project(project)
    {
        manager = nullptr;
        project = nullptr;
    }
    ModelToClose(ModelToClose&& other) noexcept : m_manager(other.m_manager), m_project(other.m_project)
    {
        other.m_manager = nullptr;
        other.m_project = nullptr;
    }
    ModelToClose& operator=(ModelToClose&& other) noexcept
    {
        if (this != &other) {
            Close();
            std::swap(m_manager, other.m_manager);
            std::swap(m_project, other.m_project);
        }
        return *this;
    }
    ModelToClose(const ModelToClose&) = delete;
    ModelToClose& operator=(const ModelToClose&) = delete;
    ~ModelToClose() { Close(); }
    void Close() { CloseModel(m_manager, m_project); }

private:
    QVIMEXPIMP::Interface::CQVIMDBManager* m_manager = nullptr;
    QVIMEXPIMP::Interface::IQVIMProjectObject* m_project = nullptr;
};

// Where a run's bound model goes at the run's end: closed there, or, once its frame asked to keep it,
// held until the frame takes it to close after the run's result (a later run's end closes one not taken).
class RunModelEnd {
public:
    void Keep(bool keep) { m_keep = keep; }
    // The caller's pointers are null after.
    void End(QVIMEXPIMP::Interface::CQVIMDBManager*& manager, QVIMEXPIMP::Interface::IQVIMProjectObject*& project)
    {
        if (m_keep) m_kept = ModelToClose(manager, project);
        else CloseModel(manager, project);
    }
    ModelToClose Take() { return std::move(m_kept); }

private:
    bool m_keep = false;
    ModelToClose m_kept;
};

}  // namespace PrepCommon
