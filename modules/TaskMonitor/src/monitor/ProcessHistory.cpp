#include "ProcessHistory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "CommonKit/SoapText.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace TaskMonitor {
namespace {

constexpr const wchar_t* kVersion = L"1";
constexpr const wchar_t* kWeekdays[] = {L"星期日", L"星期一", L"星期二", L"星期三", L"星期四", L"星期五", L"星期六"};

bool WriteNewFile(const CString& path)
{
    std::ofstream out(os::NativePath(path), std::ios::binary | std::ios::trunc);
    out << kNewHistoryFile;
    return static_cast<bool>(out.flush());
}

// The records of a history document; none when it is not a history of this version.
std::vector<StProcessRec> ReadRecords(XmlKit::IXMLTree& tree)
{
    std::vector<StProcessRec> records;
    if (!tree.EnterNode(L"dataprocess") || XmlKit::AttributeText(tree, L"version") != kVersion) return records;
    int count = 0;
    tree.GetChildCount(L"dprec", count);
    for (int i = 0; i < count; ++i) {
        if (!tree.EnterChildAt(L"dprec", i)) continue;
        StProcessRec record;
        record.rectime = XmlKit::AttributeText(tree, L"rectime");
        record.projname = XmlKit::AttributeText(tree, L"projname");
        record.projtype = XmlKit::AttributeText(tree, L"projtype");
        record.dept = XmlKit::AttributeText(tree, L"dept");
        record.runtime = XmlKit::AttributeText(tree, L"runtime");
        record.result = XmlKit::AttributeText(tree, L"result");
        record.proxyid = TKVX_TOOLBOX::LeadingInt(XmlKit::AttributeText(tree, L"proxyid"));
        record.projmd5 = XmlKit::AttributeText(tree, L"projmd5");
        record.errcode = XmlKit::AttributeText(tree, L"errcode");
        int lines = 0;
        tree.GetChildCount(L"procdetail", lines);
        for (int j = 0; j < lines; ++j) {
            if (!tree.EnterChildAt(L"procdetail", j)) continue;
            record.procdetail.push_back(
                StProcDetail{XmlKit::AttributeText(tree, L"pdtime"), XmlKit::AttributeText(tree, L"pdcontent")});
            tree.GoParent();
        }
        records.push_back(std::move(record));
        tree.GoParent();
    }
    return records;
}

// A record as the file holds it, added after the current node's last child.
void AddRecord(XmlKit::IXMLTree& tree, const StProcessRec& record)
{
    if (!tree.AddChild(L"dprec", L"")) return;
    tree.SetAttribute(L"rectime", record.rectime);
    tree.SetAttribute(L"projname", record.projname);
    tree.SetAttribute(L"projtype", record.projtype);
    tree.SetAttribute(L"dept", record.dept);
    tree.SetAttribute(L"runtime", record.runtime);
    tree.SetAttribute(L"result", record.result);
    tree.SetAttribute(L"proxyid", CString::Formatted(L"%d", record.proxyid));
    tree.SetAttribute(L"projmd5", record.projmd5);
    tree.SetAttribute(L"errcode", record.errcode);
    for (const StProcDetail& line : record.procdetail) {
        if (!tree.AddChild(L"procdetail", L"")) continue;
        tree.SetAttribute(L"pdtime", line.pdtime);
        tree.SetAttribute(L"pdcontent", line.pdcontent);
        tree.GoParent();
    }
    tree.GoParent();
}

}  // namespace

CString RecTimeText(const COleDateTime& when)
{
    const int day = when.GetDayOfWeek();  // 1 Sunday ... 7 Saturday
    const CString weekday = day >= 1 && day <= 7 ? kWeekdays[day - 1] : L"";
    return when.Format(L"%Y-%m-%d ") + weekday + when.Format(L" %H:%M:%S");
}

CProcessHistory::CProcessHistory(CString path) : m_path(std::move(path)) {}

void CProcessHistory::SetListener(std::function<void()> listener)
{
    logcore::CSAutoLock hold(m_lock);
    m_listener = std::move(listener);
}

void CProcessHistory::Load()
{
    logcore::CSAutoLock hold(m_lock);
    m_records.clear();
    m_saved.reset();
    m_savedRecords.reset();
    if (!os::PathExists(m_path) && !WriteNewFile(m_path)) return;
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    // The stamp before the read: a file changed after it is read again by the next save.
    const std::optional<Stamp> stamp = FileStamp();
    if (!tree->LoadFile(m_path)) return;
    m_records = ReadRecords(*tree);
    // The next save starts from the document read here while the file stays as it was.
    if (stamp) {
        m_savedStamp = *stamp;
        m_saved = std::move(tree);
    }
}

void CProcessHistory::Append(const StProcessRec& record)
{
    logcore::CSAutoLock hold(m_lock);
    m_records.push_back(record);
    if (m_listener) m_listener();
    Save();
}

void CProcessHistory::RemoveRecords(int proxyid, const CString& projmd5)
{
    logcore::CSAutoLock hold(m_lock);
    // The kept document's records are no longer the first of the list: the next save rewrites them.
    m_savedRecords.reset();
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [&](const StProcessRec& r) { return r.proxyid == proxyid && r.projmd5 == projmd5; }),
                    m_records.end());
}

std::optional<CProcessHistory::Stamp> CProcessHistory::FileStamp() const
{
    std::error_code error;
    const std::filesystem::path file(os::NativePath(m_path));
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    const auto time = std::filesystem::last_write_time(file, error);
    if (error) return std::nullopt;
    return Stamp{size, static_cast<std::int64_t>(time.time_since_epoch().count())};
}

bool CProcessHistory::Save()
{
    logcore::CSAutoLock hold(m_lock);
    std::unique_ptr<XmlKit::IXMLTree> tree;
    // The file as the last save left it: its document is still at hand.
    const std::optional<Stamp> stamp = FileStamp();
    const bool reused = m_saved && stamp && *stamp == m_savedStamp;
    // The kept document written by a save that held the first records as they still are: only the
    // records after them are added (the bytes are those of a whole rewrite).
    size_t kept = reused && m_savedRecords && *m_savedRecords <= m_records.size() ? *m_savedRecords : 0;
    if (reused) tree = std::move(m_saved);
    m_saved.reset();
    m_savedRecords.reset();
    if (!reused) XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!(reused || tree->LoadFile(m_path)) || !tree->EnterNode(L"dataprocess")) {
        if (os::PathExists(m_path)) {
            const CString backup = m_path + L".bak";
            std::remove(os::NativePath(backup).c_str());
            std::rename(os::NativePath(m_path).c_str(), os::NativePath(backup).c_str());
        }
        kept = 0;
        XmlKit::CXMLTreeCreator::Allocate(tree);
        if (!tree->LoadXml(CString(os::text::FromUtf8(kNewHistoryFile))) || !tree->EnterNode(L"dataprocess"))
            return false;
    }
    int old = 0;
    if (kept == 0) {
        tree->SetAttribute(L"version", kVersion);
        tree->GetChildCount(L"dprec", old);
    }
    for (size_t i = kept; i < m_records.size(); ++i) AddRecord(*tree, m_records[i]);
    // A rewrite adds the records after the old ones and only then removes those (what else the root
    // holds stays): made while the old nodes still stand, the new ones take memory of their own in
    // the order a save walks them. Made into the old nodes' freed chunks, they lay scattered over the
    // heap, and every later save walked them at half the speed.
    for (int k = 0; k < old; ++k)
        if (tree->EnterChildAt(L"dprec", 0)) tree->RemoveNode();
    if (!tree->SaveFile(m_path)) return false;
    if (const std::optional<Stamp> written = FileStamp()) {
        m_savedStamp = *written;
        m_saved = std::move(tree);
        m_savedRecords = m_records.size();
    }
    return true;
}

std::vector<StProcessRec> CProcessHistory::Records() const
{
    logcore::CSAutoLock hold(m_lock);
    return m_records;
}

}  // namespace TaskMonitor
