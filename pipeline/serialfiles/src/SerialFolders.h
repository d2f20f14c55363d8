#pragma once

#include <set>
#include <vector>

#include "SerialFiles/SerialFiles.h"

namespace serial_files {

// The serial folders of the project being merged: one folder per serial-file name below the
// request's serial folder, one block file per block ("<check code>.<name>").
class SerialFolders {
public:
    // Empties the per-merge state.
    void Begin(const MergeRequest& request);
    // Writes one block's serial file into its folder; false (with a log line) when it cannot.
    bool WriteBlockSerialFile(const BlockOutput& output, const SerialFileData& file);
    // After the last block output; the server's check codes are not consulted yet.
    bool Reconcile(const std::vector<BlockCheckRecord>& blocks);
    // The packs of the touched folders; nothing is uploaded yet, so the replacement text is empty.
    bool Upload(CString& replacement);

    const std::set<CString>& Touched() const { return m_touched; }

private:
    CString m_serialDir;
    std::set<CString> m_touched;
};

// True for a name that joins a folder path as one file name: not empty, ".", ".."; no "/", "\", NUL.
bool IsPlainName(const CString& name);

}  // namespace serial_files
