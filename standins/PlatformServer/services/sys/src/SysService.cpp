#include "PlatformServer/SysService.h"

#include <algorithm>
#include <ctime>
#include <set>

namespace platform_server {

namespace {

// The dotted numbers of a version text; a piece that is not a number counts 0.
std::vector<long long> VersionPieces(const std::string& version)
{
    std::vector<long long> pieces;
    std::size_t start = 0;
    while (start <= version.size()) {
        std::size_t dot = version.find('.', start);
        if (dot == std::string::npos) dot = version.size();
        long long n = 0;
        for (std::size_t i = start; i < dot && version[i] >= '0' && version[i] <= '9'; ++i)
            n = std::min<long long>(n * 10 + (version[i] - '0'), 1000000000000LL);
        pieces.push_back(n);
        start = dot + 1;
    }
    return pieces;
}

}  // namespace

int SysService::CompareVersion(const std::string& version) const
{
    if (version.empty() || clientVersion_.empty()) return 0;
    std::vector<long long> theirs = VersionPieces(version), ours = VersionPieces(clientVersion_);
    const std::size_t n = std::max(theirs.size(), ours.size());
    theirs.resize(n, 0);
    ours.resize(n, 0);
    return ours > theirs ? 1 : 0;
}

OrFault<void> SysService::CheckSession(const std::string& sid)
{
    Caller caller;
    return Authorize(sid, Need::SignedIn(), caller);
}

OrFault<void> SysService::NoteDownload(const std::string& sid, const std::string& text1, const std::string& text2,
                                       const std::string& text3, int number)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto use = store_.Write();
    Statement s(store_,
                "INSERT INTO client_download (user_id, user_name, text1, text2, text3, number, time) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, caller.userId).Bind(2, caller.userName).Bind(3, text1).Bind(4, text2).Bind(5, text3);
    s.Bind(6, static_cast<std::int64_t>(number)).Bind(7, static_cast<std::int64_t>(std::time(nullptr)));
    if (!s.Run()) return ServiceFault{"the notice could not be kept"};
    return {};
}

OrFault<std::vector<SysService::ErrInfo>> SysService::ErrInfos(const std::string& sid)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto use = store_.Read();
    // The table's texts, and the failures without a code that the caller's enterprise reported (the
    // scheduler names one by the digest of its title and text, which it sends with it).
    Statement s(store_,
                "SELECT key, title, description, advice FROM processing_error "
                "UNION ALL SELECT code, name, info, '' FROM extract_error "
                "WHERE enterprise_id = ? AND name <> '' AND code NOT IN (SELECT key FROM processing_error) "
                "AND id IN (SELECT max(id) FROM extract_error WHERE enterprise_id = ? GROUP BY code) ORDER BY 1");
    s.Bind(1, caller.enterpriseId).Bind(2, caller.enterpriseId);
    std::vector<ErrInfo> infos;
    while (s.Step()) infos.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return infos;
}

OrFault<bool> SysService::StartPlanTimeSyn(const std::string& sid, int planId, const std::string& extractUrl)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto use = store_.Write();
    Statement plan(store_, "SELECT 1 FROM plan WHERE id = ? AND enterprise_id = ?");
    plan.Bind(1, static_cast<std::int64_t>(planId)).Bind(2, caller.enterpriseId);
    if (!plan.Step()) return false;
    Statement s(store_, "INSERT INTO plan_time_sync (plan_id, user_id, extract_url, time) VALUES (?, ?, ?, ?)");
    s.Bind(1, static_cast<std::int64_t>(planId)).Bind(2, caller.userId).Bind(3, extractUrl);
    s.Bind(4, static_cast<std::int64_t>(std::time(nullptr)));
    if (!s.Run()) return ServiceFault{"the request could not be noted"};
    return true;
}

OrFault<std::vector<SysService::Item>> SysService::ConsumItems(const std::string& sid, const std::vector<int>& ppids,
                                                               std::optional<int> type)
{
    return az_.ConsumptionItems(sid, ppids, type);
}

OrFault<std::vector<SysService::Item>> SysService::AttachItems(const std::string& sid, const std::vector<int>& ppids)
{
    return az_.NamedItems(sid, AZService::RowSet::Accessory, ppids);
}

std::vector<int> SysService::InstallationModels()
{
    auto use = store_.Read();
    Statement s(store_, "SELECT DISTINCT ppid FROM az_row ORDER BY ppid");
    std::vector<int> ids;
    while (s.Step()) ids.push_back(static_cast<int>(s.Int(0)));
    return ids;
}

namespace {

std::vector<SysService::Item> OfProfession(std::vector<SysService::Item> items, const std::string& prof)
{
    items.erase(std::remove_if(items.begin(), items.end(), [&](const SysService::Item& i) { return i.prof != prof; }),
                items.end());
    return items;
}

}  // namespace

OrFault<std::vector<SysService::Item>> SysService::ConsumSubItems(const std::string& sid, const std::string& prof,
                                                                  int type)
{
    auto items = ConsumItems(sid, InstallationModels(), type);
    if (!items.ok()) return *items.fault();
    return OfProfession(std::move(*items), prof);
}

OrFault<std::vector<SysService::Item>> SysService::AttachSubItems(const std::string& sid, const std::string& prof)
{
    auto items = AttachItems(sid, InstallationModels());
    if (!items.ok()) return *items.fault();
    return OfProfession(std::move(*items), prof);
}

std::vector<std::string> SysService::Professions(const std::vector<Item>& items)
{
    std::vector<std::string> profs;
    std::set<std::string> seen;
    for (const Item& i : items)
        if (seen.insert(i.prof).second) profs.push_back(i.prof);
    return profs;
}

}  // namespace platform_server
