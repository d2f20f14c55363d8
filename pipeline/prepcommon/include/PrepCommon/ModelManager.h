#pragma once

namespace QVIMEXPIMP::Interface {
class CQVIMDBManager;
}

namespace PrepCommon {

// A model database manager over ServerPaths' configuration folder ("QVIM_DB_Template.db",
// "QVIMDataLoadConfig.xml", "QVIMDataSaveConfig.xml") and its work folder; the caller owns it. Null
// without ServerPaths.
QVIMEXPIMP::Interface::CQVIMDBManager* NewModelManager();

}  // namespace PrepCommon
