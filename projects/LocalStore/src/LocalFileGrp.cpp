/*
 * Keeps three kinds of transfer records in XML files: one class template does the file work, and a
 * RecordFormat specialisation per record type supplies the file names, element names and attribute
 * mapping. Load, SaveAll, Change and Put take the file's lock, find the file or copy it from its
 * template, and walk the tree with a cursor that starts on the root element. The three writers
 * share EditFile, which saves only when the edit reports success. Code that steps into a record
 * element has to bring the cursor back to the root before it addresses the next one.
 */
#include "LocalFileGrp.h"

#include <climits>
#include <cwchar>
#include <mutex>

#include "Waypoints/Waypoints.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/Files.h"
#include "os/NamedLock.h"

namespace LOCAL_FILE {

int ReadRecordNumber(const CString& text)
{
    // wcstol stops at the limits of long; where long is wider than int, the checks below cut the
    // value to the int range. "3000000000" gives 2147483647 either way.
    long value = std::wcstol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

namespace {

CString Number(int value) { return CString::Formatted(L"%d", value); }

// The element's attributes in the order a new element gets them.
void SetAll(XmlKit::IXMLTree& tree, const std::vector<std::pair<const wchar_t*, CString>>& attributes)
{
    for (const auto& [name, value] : attributes) tree.SetAttribute(name, value);
}

}  // namespace

template <>
struct RecordFormat<StLocalProj> {
    static constexpr const wchar_t* kFile = L"LocalProj.xml";
    static constexpr const wchar_t* kTemplate = L"LocalProjTmpl.xml";
    static constexpr const wchar_t* kLock = L"LocalProjFile";
    static constexpr const wchar_t* kRoot = L"LocalProj";
    static constexpr const wchar_t* kElement = L"Proj";

    static StLocalProj Read(XmlKit::IXMLTree& tree)
    {
        StLocalProj r;
        r.ProjID = ReadRecordNumber(XmlKit::AttributeText(tree, L"ProjID"));
        r.ProjName = XmlKit::AttributeText(tree, L"ProjName");
        r.ProjGUID = XmlKit::AttributeText(tree, L"ProjGUID");
        r.ProjMD5 = XmlKit::AttributeText(tree, L"ProjMD5");
        r.LocalPath = XmlKit::AttributeText(tree, L"LocalPath");
        r.DeptID = ReadRecordNumber(XmlKit::AttributeText(tree, L"DeptID"));
        return r;
    }
    static void Write(XmlKit::IXMLTree& tree, const StLocalProj& r)
    {
        SetAll(tree, {{L"ProjID", Number(r.ProjID)},
                      {L"ProjName", r.ProjName},
                      {L"ProjGUID", r.ProjGUID},
                      {L"ProjMD5", r.ProjMD5},
                      {L"LocalPath", r.LocalPath},
                      {L"DeptID", Number(r.DeptID)}});
    }
    // Put overwrites all attributes of this record, unlike the 3D file record below, where it
    // leaves one alone.
    static void WritePut(XmlKit::IXMLTree& tree, const StLocalProj& r) { Write(tree, r); }
    // Ids are compared as numbers, so a stored "007" matches 7, and an element without the
    // attribute reads as 0 and matches a record whose id is 0.
    static bool SameKey(XmlKit::IXMLTree& tree, const StLocalProj& r)
    {
        return ReadRecordNumber(XmlKit::AttributeText(tree, L"ProjID")) == r.ProjID;
    }
};

template <>
struct RecordFormat<StSLHoops> {
    static constexpr const wchar_t* kFile = L"3DFile.xml";
    static constexpr const wchar_t* kTemplate = L"3DFileTmpl.xml";
    static constexpr const wchar_t* kLock = L"LocalSLHoops";
    static constexpr const wchar_t* kRoot = L"LocalFile";
    static constexpr const wchar_t* kElement = L"File";

    static StSLHoops Read(XmlKit::IXMLTree& tree)
    {
        StSLHoops r;
        r.ProjID = ReadRecordNumber(XmlKit::AttributeText(tree, L"ProjID"));
        r.ProjName = XmlKit::AttributeText(tree, L"ProjName");
        r.LocalPath = XmlKit::AttributeText(tree, L"LocalPath");
        r.FileUUID = XmlKit::AttributeText(tree, L"FileUUID");
        return r;
    }
    // The full form, used when the whole list is rewritten into new elements: without FileUUID
    // here, a SaveAll or Change would lose the value that Read fetched.
    static void Write(XmlKit::IXMLTree& tree, const StSLHoops& r)
    {
        WritePut(tree, r);
        tree.SetAttribute(L"FileUUID", r.FileUUID);
    }
    // FileUUID belongs to the upload that registered the file; a download leaves it as it is.
    static void WritePut(XmlKit::IXMLTree& tree, const StSLHoops& r)
    {
        SetAll(tree, {{L"ProjID", Number(r.ProjID)}, {L"ProjName", r.ProjName}, {L"LocalPath", r.LocalPath}});
    }
    static bool SameKey(XmlKit::IXMLTree& tree, const StSLHoops& r)
    {
        return ReadRecordNumber(XmlKit::AttributeText(tree, L"ProjID")) == r.ProjID;
    }
};

template <>
struct RecordFormat<StZJHoops> {
    static constexpr const wchar_t* kFile = L"Proj3DInfo.xml";
    static constexpr const wchar_t* kTemplate = L"Proj3DInfoTmpl.xml";
    static constexpr const wchar_t* kLock = L"LocalZJHoops";
    static constexpr const wchar_t* kRoot = L"Proj3DInfo";
    static constexpr const wchar_t* kElement = L"UnitProj";

    static StZJHoops Read(XmlKit::IXMLTree& tree)
    {
        StZJHoops r;
        r.ProjKey = XmlKit::AttributeText(tree, L"ProjKey");
        r.InfoDir = XmlKit::AttributeText(tree, L"InfoDir");
        return r;
    }
    static void Write(XmlKit::IXMLTree& tree, const StZJHoops& r)
    {
        SetAll(tree, {{L"ProjKey", r.ProjKey}, {L"InfoDir", r.InfoDir}});
    }
    static void WritePut(XmlKit::IXMLTree& tree, const StZJHoops& r) { Write(tree, r); }
    // Keys are compared as text here, so "07" and "7" are two different records.
    static bool SameKey(XmlKit::IXMLTree& tree, const StZJHoops& r)
    {
        return XmlKit::AttributeText(tree, L"ProjKey") == r.ProjKey;
    }
};

// The file's lock between the user's processes and this process's threads.
template <typename Record, typename Interface>
struct CRecordFile<Record, Interface>::Lock {
    // Named by record type and not by path, so operations on two different paths of one record
    // type also wait for each other.
    os::NamedLock named{RecordFormat<Record>::kLock};
    std::mutex inProcess;
};

namespace {

// Holds a record file's lock for one operation.
template <typename LockT>
class OperationLock {
public:
    explicit OperationLock(LockT& lock) : lock_(lock)
    {
        // The mutex comes first, so just one thread at a time goes on to the named lock for this
        // record file object; the destructor lets go in the reverse order.
        lock_.inProcess.lock();
        lock_.named.Acquire();
    }
    ~OperationLock()
    {
        // Only a lock that is really held is released; the mutex is unlocked in either case.
        if (lock_.named.IsHeld()) lock_.named.Release();
        lock_.inProcess.unlock();
    }
    // A copy would unlock the same mutex a second time.
    OperationLock(const OperationLock&) = delete;
    OperationLock& operator=(const OperationLock&) = delete;

private:
    LockT& lock_;
};

// Loads `file` with the root element current (a file without it has no records).
std::unique_ptr<XmlKit::IXMLTree> OpenTree(const CString& file, const wchar_t* root, bool& hasRoot)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    // An empty name is NameFile's answer when there is neither a file nor a usable template, and
    // it ends here as a null tree.
    if (file.IsEmpty() || !XmlKit::CXMLTreeCreator::Allocate(tree) || !tree->LoadFile(file)) return nullptr;
    // Set only after a successful load, so callers start it as false and look at it after checking
    // the tree.
    hasRoot = tree->EnterNode(CString(L"/") + root);
    return tree;
}

// The record elements under the current root, in document order.
template <typename Record>
std::vector<Record> ReadRecords(XmlKit::IXMLTree& tree)
{
    using Format = RecordFormat<Record>;
    std::vector<Record> records;
    int count = 0;
    XmlKit::CountChildElements(tree, Format::kElement, count);
    for (int i = 0; i < count; ++i) {
        // GoParent pairs with a successful enter only; calling it after a failed one would leave
        // the root.
        if (!XmlKit::EnterChildElement(tree, Format::kElement, i)) continue;
        records.push_back(Format::Read(tree));
        tree.GoParent();
    }
    return records;
}

}  // namespace

// The folder function is merely stored and runs when NameFile needs the template, so building the
// object asks for no path.
template <typename Record, typename Interface>
CRecordFile<Record, Interface>::CRecordFile(TemplateFolder templates)
    : templates_(std::move(templates)), lock_(std::make_unique<Lock>())
{}

// Defaulted here because Lock is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
template <typename Record, typename Interface>
CRecordFile<Record, Interface>::~CRecordFile() = default;

template <typename Record, typename Interface>
CString CRecordFile<Record, Interface>::NameFile(const CString& path) const
{
    using Format = RecordFormat<Record>;
    // No separator is put in, so a folder has to end with one: "D:/data/" becomes
    // "D:/data/LocalProj.xml". A path that holds the file name anywhere is taken as it stands.
    CString file = path.Find(Format::kFile) >= 0 ? path : path + Format::kFile;
    if (os::PathExists(file)) return file;
    CString tmpl = templates_() + Format::kTemplate;
    if (!os::PathExists(tmpl) || !os::CopyFile(tmpl, file, true)) return CString();
    return file;
}

template <typename Record, typename Interface>
bool CRecordFile<Record, Interface>::Load(const CString& path, std::vector<Record>& records)
{
    using Format = RecordFormat<Record>;
    OperationLock<Lock> hold(*lock_);
    // Cleared before anything can fail, so a false answer comes with an empty list.
    records.clear();
    bool hasRoot = false;
    std::unique_ptr<XmlKit::IXMLTree> tree = OpenTree(NameFile(path), Format::kRoot, hasRoot);
    if (!tree) return false;
    // A file without the root element still counts as loaded, with no records, whereas EditFile
    // refuses to change such a file.
    if (hasRoot) records = ReadRecords<Record>(*tree);
    return true;
}

namespace {

// Replaces the record elements under the current root by `records`.
template <typename Record>
void RewriteRecords(XmlKit::IXMLTree& tree, const std::vector<Record>& records)
{
    using Format = RecordFormat<Record>;
    int count = 0;
    XmlKit::CountChildElements(tree, Format::kElement, count);
    // Backwards, so removing an element does not shift the indexes still to come: with three
    // elements the order is 2, 1, 0. No GoParent follows, so the loop relies on RemoveNode leaving
    // the cursor on the root.
    for (int i = count - 1; i >= 0; --i) {
        if (XmlKit::EnterChildElement(tree, Format::kElement, i)) tree.RemoveNode();
    }
    // The new elements carry just the attributes Write sets; Put, in contrast, edits a known
    // element in place and keeps whatever else it holds.
    for (const Record& record : records) {
        if (!tree.AddChild(Format::kElement, CString())) continue;
        Format::Write(tree, record);
        tree.GoParent();
    }
}

}  // namespace

template <typename Record, typename Interface>
template <typename Edit>
bool CRecordFile<Record, Interface>::EditFile(const CString& path, Edit edit)
{
    // Taken before the file is named, because NameFile may create it: otherwise two processes
    // could both find it missing, and the later template copy could wipe out records the first had
    // saved.
    OperationLock<Lock> hold(*lock_);
    CString file = NameFile(path);
    bool hasRoot = false;
    std::unique_ptr<XmlKit::IXMLTree> tree = OpenTree(file, RecordFormat<Record>::kRoot, hasRoot);
    if (!tree || !hasRoot || !edit(*tree)) return false;
    return tree->SaveFile(file);
}

template <typename Record, typename Interface>
bool CRecordFile<Record, Interface>::SaveAll(const CString& path, const std::vector<Record>& records)
{
    // The caller's list replaces the file's content outright, so records another process added
    // since the caller's last load are dropped; Change is the way to keep them.
    return EditFile(path, [&](XmlKit::IXMLTree& tree) {
        RewriteRecords(tree, records);
        return true;
    });
}

template <typename Record, typename Interface>
bool CRecordFile<Record, Interface>::Change(const CString& path,
                                            const std::function<void(std::vector<Record>&)>& change)
{
    // The callback runs with the lock held, and the mutex is not recursive, so it must not call
    // Load, Put or another operation on the same record file object.
    return EditFile(path, [&](XmlKit::IXMLTree& tree) {
        std::vector<Record> records = ReadRecords<Record>(tree);
        change(records);
        RewriteRecords(tree, records);
        return true;
    });
}

template <typename Record, typename Interface>
bool CRecordFile<Record, Interface>::Put(const CString& path, const Record& record)
{
    using Format = RecordFormat<Record>;
    return EditFile(path, [&](XmlKit::IXMLTree& tree) {
        int count = 0;
        XmlKit::CountChildElements(tree, Format::kElement, count);
        bool found = false;
        // On a match the loop ends with the cursor still inside that element. Only this first
        // match is updated, even if the key occurs again further down.
        for (int i = 0; i < count && !found; ++i) {
            if (!XmlKit::EnterChildElement(tree, Format::kElement, i)) continue;
            found = Format::SameKey(tree, record);
            if (!found) tree.GoParent();
        }
        // Without a match the cursor moves into a new element instead, so WritePut and the single
        // GoParent below serve both cases.
        if (!found && !tree.AddChild(Format::kElement, CString())) return false;
        Format::WritePut(tree, record);
        tree.GoParent();
        return true;
    });
}

// The member bodies live in this source file, so each record type used elsewhere is instantiated
// here, after its RecordFormat; a new record type needs both.
template class CRecordFile<StLocalProj, ILocalProjFile>;
template class CRecordFile<StSLHoops, ILocalSLHoops>;
template class CRecordFile<StZJHoops, ILocalZJHoops>;

CLocalFileGrp::CLocalFileGrp() : CLocalFileGrp([] { return GetWaypoints()->GetTemplateDir(); }) {}

CLocalFileGrp::CLocalFileGrp(TemplateFolder templates)
    : projFile_(std::make_unique<CLocalProjFile>(templates)), slHoops_(std::make_unique<CLocalSLHoops>(templates)),
      zjHoops_(std::make_unique<CLocalZJHoops>(templates))
{}

CLocalFileGrp::~CLocalFileGrp() = default;

CLocalFileGrp& CLocalFileGrp::Instance()
{
    // Built on the first call, and once only even when several threads arrive together.
    static CLocalFileGrp group;
    return group;
}

}  // namespace LOCAL_FILE
