#pragma once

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

// The model file of a project folder (with or without its separator): the first file, in
// os::FindFiles order, whose lower-cased name holds "qvim"; empty when there is none.
CString FindModelFile(const CString& folder);

// Gives the bound project object back and frees the manager's memory and the manager; both null
// after. Either may be null.
void CloseModel(QVIMEXPIMP::Interface::CQVIMDBManager*& manager, QVIMEXPIMP::Interface::IQVIMProjectObject*& project);

}  // namespace PrepCommon
