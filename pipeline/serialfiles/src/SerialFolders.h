#pragma once

#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SerialFiles/SerialFiles.h"

namespace serial_files {

// The serial folders of the project being merged: one folder per serial-file name below the
// request's serial folder, one block file per block ("<check code>.<name>"), brought up to date
// from the server's previous pack, reconciled with the server's check codes, packed and uploaded.
class SerialFolders {
public:
    // Empties the per-merge state.
    void Begin(const MergeRequest& request);
    // What a path held before a write (the bytes, when it was a file).
    struct PriorFile {
        CString path;
        bool existed = false;
        std::string bytes;
    };
    // Writes one block's serial file into its folder, the folder prepared first; false (with a log
    // line) when it cannot. With `priors`, what the path held before is appended to it and the path is
    // given in `written`.
    bool WriteBlockSerialFile(const BlockOutput& output, const SerialFileData& file,
                              std::vector<PriorFile>* priors = nullptr);
    // The path WriteBlockSerialFile writes the file to; empty when it writes none.
    CString SerialFilePath(const BlockOutput& output, const SerialFileData& file) const;
    // Puts the paths back as they were, the last written first.
    static void Restore(const std::vector<PriorFile>& priors);
    // Asks the server's check codes of the project for the reconciliation, once a serial file has been
    // written; a read while results are still to come. A failed answer is left to the reconciliation to
    // ask again. The answer holds until the next Begin.
    void AskServerCodesAhead();
    // After the last block output: block files of codes the server knows and this merge did not make go
    // (the codes asked ahead, or asked now).
    bool Reconcile(const std::vector<BlockCheckRecord>& blocks);
    // True when a serial folder has been written to, which Upload then packs and uploads.
    bool HasUploads() const { return !m_touched.empty(); }
    // Packs and uploads every touched folder; gives the rows of the "serialfile_data" table and the
    // replacement text ("<old id>###<new id>" per name, joined by "$").
    bool Upload(CString& replacement, CString& tableText);
    // Starts the packs of every touched folder, the first included, each on a thread of its own, for the
    // uploads to take at their turns (once reconciled: nothing changes the folders after it).
    void PackAll();
    // Removes the packs PackAll made that no upload took (a merge that fails before its uploads).
    void DropPacks() { m_packs.clear(); }

private:
    // A folder's pack made on a thread of its own beside the uploads before it, beside its path: Take puts it
    // in place at its turn (or packs the folder there, where no thread could start); one not taken is removed.
    class PackAhead {
    public:
        explicit PackAhead(const CString& folder);
        ~PackAhead();
        PackAhead(const PackAhead&) = delete;
        PackAhead& operator=(const PackAhead&) = delete;
        bool Take();

    private:
        CString m_folder, m_pack, m_aside;
        std::future<bool> m_packed;
    };

    bool Prepare(const CString& name, const CString& folder);
    bool UploadFolder(const CString& name, CString& replacement, PackAhead* ahead);

    MergeRequest m_request;
    CString m_serialDir;  // ends with "/"
    // Ordered by UTF-16 code unit: the touched names give the order of the uploads' lines.
    std::map<CString, bool, os::text::Utf16Less> m_prepared;
    std::set<CString, os::text::Utf16Less> m_touched;
    std::map<CString, CString, os::text::Utf16Less> m_pending;  // uploads awaiting their record: key → name
    CString m_tableText;
    std::optional<std::vector<CString>> m_serverCodes;                           // asked ahead
    std::map<CString, std::unique_ptr<PackAhead>, os::text::Utf16Less> m_packs;  // PackAll's, until Upload
};

// The folder without trailing "/" (an absolute path keeps its leading "/").
CString TrimEnd(CString folder);

// True for a name that joins a folder path as one file name: not empty, ".", ".."; no "/", "\", NUL.
bool IsPlainName(const CString& name);

}  // namespace serial_files
