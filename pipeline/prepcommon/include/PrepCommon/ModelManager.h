#pragma once

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
}

namespace PrepCommon {

// A model database manager over ServerPaths' configuration folder ("QVIM_DB_Template.db",
// "QVIMDataLoadConfig.xml", "QVIMDataSaveConfig.xml") and its work folder; the caller owns it. Null
// without ServerPaths. The rebar module asks ServerPaths for the model database's own two folders
// (`GetDbConfigDir`, `GetDbWorkDir`), which name the same places.
enum class ModelFolders { Pipeline, ModelDb };
QVIMEXPIMP::Interface::CQVIMDBManager* NewModelManager(ModelFolders folders = ModelFolders::Pipeline);

}  // namespace PrepCommon
