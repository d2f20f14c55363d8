#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "TransferRecords/LocalFile.h"

namespace LOCAL_FILE {

// Where a record file's template lies: the path manager's template folder unless a folder is given.
using TemplateFolder = std::function<CString()>;

// How one record type sits in its file; defined for the three records in LocalFileGrp.cpp.
template <typename Record>
struct RecordFormat;

class CLocalXMLOper {
public:
    virtual ~CLocalXMLOper() = default;
};

// One record file. Each operation holds the file's lock (between this process's threads and the
// user's other processes) from before it names the file until the file is saved.
template <typename Record, typename Interface>
class CRecordFile : public CLocalXMLOper, public Interface {
public:
    explicit CRecordFile(TemplateFolder templates);
    ~CRecordFile() override;

    bool Load(const CString& path, std::vector<Record>& records) override;
    bool SaveAll(const CString& path, const std::vector<Record>& records) override;
    bool Put(const CString& path, const Record& record) override;

    // One change as one locked load, change and save, so records another process stored since
    // the caller last read the file are kept. `change` edits the file's records in place.
    bool Change(const CString& path, const std::function<void(std::vector<Record>&)>& change);

    // The file `path` names: `path` itself when it holds the file's name, otherwise the name
    // appended. Empty when the file is missing and cannot be made from its template.
    CString NameFile(const CString& path) const;

private:
    // One operation on the file: holds the lock, loads the file `path` names with its root current,
    // lets `edit` change the tree and saves it. False, and nothing saved, when the file cannot be
    // loaded, has no root or `edit` answers false.
    template <typename Edit>
    bool EditFile(const CString& path, Edit edit);

    struct Lock;
    TemplateFolder templates_;
    std::unique_ptr<Lock> lock_;
};

using CLocalProjFile = CRecordFile<StLocalProj, ILocalProjFile>;
using CLocalSLHoops = CRecordFile<StSLHoops, ILocalSLHoops>;
using CLocalZJHoops = CRecordFile<StZJHoops, ILocalZJHoops>;

class CLocalFileGrp : public ILocalFileGrp {
public:
    // Templates from the path manager's template folder.
    CLocalFileGrp();
    explicit CLocalFileGrp(TemplateFolder templates);
    ~CLocalFileGrp() override;

    ILocalProjFile* GetProjFile() override { return projFile_.get(); }
    ILocalSLHoops* GetSLHoops() override { return slHoops_.get(); }
    ILocalZJHoops* GetZJHoops() override { return zjHoops_.get(); }

    CLocalProjFile& ProjFile() { return *projFile_; }
    CLocalSLHoops& SLHoops() { return *slHoops_; }
    CLocalZJHoops& ZJHoops() { return *zjHoops_; }

    // The process's group, made on first use (GetLocalFileGrp returns it).
    static CLocalFileGrp& Instance();

private:
    std::unique_ptr<CLocalProjFile> projFile_;
    std::unique_ptr<CLocalSLHoops> slHoops_;
    std::unique_ptr<CLocalZJHoops> zjHoops_;
};

// A number attribute as the files have always been read: leading blanks and a sign, then digits up
// to the first other character ("12abc" is 12); missing, empty or no digits give 0.
int ReadRecordNumber(const CString& text);

}  // namespace LOCAL_FILE
