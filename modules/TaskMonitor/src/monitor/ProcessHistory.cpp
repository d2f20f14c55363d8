#include "ProcessHistory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "XmlKit/XMLTreeCreator.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace TaskMonitor {
namespace {

constexpr const wchar_t* kVersion = L"1";
constexpr const wchar_t* kWeekdays[] = {L"星期日", L"星期一", L"星期二", L"星期三", L"星期四", L"星期五", L"星期六"};

CString Attribute(IXMLTree& tree, const wchar_t* name)
{
    CString value;
    if (!tree.GetAttribute(name, value)) value.Empty();
    return value;
}

bool WriteNewFile(const CString& path)
{
    std::ofstream out(os::NativePath(path), std::ios::binary | std::ios::trunc);
    out << kNewHistoryFile;
    return static_cast<bool>(out.flush());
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
    if (!os::PathExists(m_path) && !WriteNewFile(m_path)) return;
    std::unique_ptr<IXMLTree> tree;
    CXMLTreeCreator::Allocate(tree);
    if (!tree->LoadFile(m_path) || !tree->EnterNode(L"dataprocess")) return;
    if (Attribute(*tree, L"version") != kVersion) return;
    int count = 0;
    tree->GetChildCount(L"dprec", count);
    for (int i = 0; i < count; ++i) {
        if (!tree->EnterChildAt(L"dprec", i)) continue;
        StProcessRec record;
        record.rectime = Attribute(*tree, L"rectime");
        record.projname = Attribute(*tree, L"projname");
        record.projtype = Attribute(*tree, L"projtype");
        record.dept = Attribute(*tree, L"dept");
        record.runtime = Attribute(*tree, L"runtime");
        record.result = Attribute(*tree, L"result");
        record.proxyid = static_cast<int>(std::wcstol(Attribute(*tree, L"proxyid").c_str(), nullptr, 10));
        record.projmd5 = Attribute(*tree, L"projmd5");
        record.errcode = Attribute(*tree, L"errcode");
        int lines = 0;
        tree->GetChildCount(L"procdetail", lines);
        for (int j = 0; j < lines; ++j) {
            if (!tree->EnterChildAt(L"procdetail", j)) continue;
            record.procdetail.push_back(StProcDetail{Attribute(*tree, L"pdtime"), Attribute(*tree, L"pdcontent")});
            tree->GoParent();
        }
        m_records.push_back(std::move(record));
        tree->GoParent();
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
    std::unique_ptr<IXMLTree> tree;
    // The file as the last save left it: its document is still at hand.
    const std::optional<Stamp> stamp = FileStamp();
    const bool reused = m_saved && stamp && *stamp == m_savedStamp;
    if (reused) tree = std::move(m_saved);
    m_saved.reset();
    if (!reused) CXMLTreeCreator::Allocate(tree);
    if (!(reused || tree->LoadFile(m_path)) || !tree->EnterNode(L"dataprocess")) {
        if (os::PathExists(m_path)) {
            const CString kept = m_path + L".bak";
            std::remove(os::NativePath(kept).c_str());
            std::rename(os::NativePath(m_path).c_str(), os::NativePath(kept).c_str());
        }
        CXMLTreeCreator::Allocate(tree);
        if (!tree->LoadXml(CString(os::text::FromUtf8(kNewHistoryFile))) || !tree->EnterNode(L"dataprocess")) return false;
    }
    tree->SetAttribute(L"version", kVersion);
    int count = 0, all = -1;
    tree->GetChildCount(L"dprec", count);
    tree->GetChildNodeCount(all);
    // A root holding records only is emptied at once; otherwise the records go one by one, from the
    // last, and what else the root holds stays.
    if (all == count) {
        tree->RemoveAllChildren();
    } else {
        for (int k = count - 1; k >= 0; --k)
            if (tree->EnterChildAt(L"dprec", k)) tree->RemoveNode();
    }
    for (const StProcessRec& record : m_records) {
        if (!tree->AddChild(L"dprec", L"")) continue;
        tree->SetAttribute(L"rectime", record.rectime);
        tree->SetAttribute(L"projname", record.projname);
        tree->SetAttribute(L"projtype", record.projtype);
        tree->SetAttribute(L"dept", record.dept);
        tree->SetAttribute(L"runtime", record.runtime);
        tree->SetAttribute(L"result", record.result);
        tree->SetAttribute(L"proxyid", CString::Formatted(L"%d", record.proxyid));
        tree->SetAttribute(L"projmd5", record.projmd5);
        tree->SetAttribute(L"errcode", record.errcode);
        for (const StProcDetail& line : record.procdetail) {
            if (!tree->AddChild(L"procdetail", L"")) continue;
            tree->SetAttribute(L"pdtime", line.pdtime);
            tree->SetAttribute(L"pdcontent", line.pdcontent);
            tree->GoParent();
        }
        tree->GoParent();
    }
    if (!tree->SaveFile(m_path)) return false;
    if (const std::optional<Stamp> written = FileStamp()) {
        m_savedStamp = *written;
        m_saved = std::move(tree);
    }
    return true;
}

std::vector<StProcessRec> CProcessHistory::Records() const
{
    logcore::CSAutoLock hold(m_lock);
    return m_records;
}

}  // namespace TaskMonitor
