#pragma once

#include <functional>
#include <string>
#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "Crunch/ProcessModule.h"
#include "SvcExtractFeed/ExtractImport.h"
#include "os/CString.h"
#include "os/Export.h"

// The serial-file manager: stores a project's block outputs and merges them into its import-table
// files, check lists and serial folders.

// What a merge works on; the serial folder ends with "/" (names are appended to it directly).
struct MergeRequest {
    CString importDir;
    CString uploadDir;
    CString serialDir;
    int proxyId = 0;
    CString projKey;
    // Called by the merge, when given, once the import tables are written and before the serial folders
    // are uploaded (also where there are none): the upload folder then changes only by the
    // "serialfile_data" table written after their upload.
    std::function<void()> tablesWritten{};
    // Called by a merge that succeeds, when given, once the upload folder holds its last file, before the
    // merge's answer: after the "serialfile_data" table that follows the serial uploads, or, where there are
    // none, just before `tablesWritten` (the tables are the last files then). Nothing the merge does after it
    // changes that folder.
    std::function<void()> folderComplete{};
};

// The check records go to the extract-import service as they are.
using BlockCheckRecord = TKVX_WebServ::BlockCheckCode;
using DimCheckRecord = TKVX_WebServ::DimCheckCode;

// Slot order is part of the contract (the design's four, the destructor last of them; then PrepareMerge).
class ISerialFiles {
public:
    // Writes the data as folder/name, replacing the file; false (and a log line) when it cannot be
    // opened. Takes no lock.
    virtual bool SaveBlockOutput(CString folder, CString name, const std::string& data) = 0;
    // Merges the block outputs of the import folder; true only when every step succeeded. The check
    // lists are appended to.
    virtual bool MergeAndUpload(const MergeRequest& request, std::vector<BlockCheckRecord>& blocks,
                                std::vector<DimCheckRecord>& dims, bool& merged, CString& replacement) = 0;
    // The receiver of the progress texts; null switches them off. Not owned.
    virtual void SetObserver(IKVXSchedulerOb* observer) = 0;
    virtual ~ISerialFiles() = default;
    // Reads ahead the block outputs the import folder holds now and writes their serial files, as the
    // request's merge will (its server pack brought in first): called while the project's last result is
    // still on its way, so its merge has only what came since to read. The merge takes what was read
    // ahead while each file is still the one read, and otherwise undoes those writes and merges as
    // without it; a preparation no merge takes is undone by the next one.
    virtual void PrepareMerge(const MergeRequest& request) = 0;
};

// Reads one block-output file into `out` (a fresh record); false when it cannot be opened or read whole.
KVX_API bool LoadBlockOutput(const CString& path, BlockOutput& out);

// The process-wide manager; callers never free it.
extern "C" KVX_API ISerialFiles* GetSerialFilesInterface();
