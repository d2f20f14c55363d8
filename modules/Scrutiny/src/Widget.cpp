/*
 * Runs a widget's query on a worker thread and brings the answer back to its window on the UI
 * thread, next to helpers that build filters and notice a changed selection. A fetch and its
 * posted answer share a cell that holds the window. Dropping the fetch clears that cell and moves
 * the worker to a locked list, from which it is joined later.
 */
#include "Scrutiny/Widget.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "Scrutiny/AttrKeys.h"
#include "uikit/Popup.h"
#include "uikit/UiThread.h"

namespace Scrutiny {

const CString& TabKeyOf(int tab)
{
    static const CString keys[] = {L"total", L"tjProj", L"gjProj", L"azProj"};
    static const CString none;
    return tab >= 0 && tab < 4 ? keys[tab] : none;
}

namespace {

struct DroppedFetch {
    std::thread worker;
    std::shared_ptr<std::atomic<bool>> ended;
};

std::mutex g_droppedLock;

// The dropped fetches' workers; whatever is left is joined as the library goes.
struct DroppedFetches {
    std::vector<DroppedFetch> workers;
    ~DroppedFetches()
    {
        for (DroppedFetch& fetch : workers) fetch.worker.join();
    }
} g_dropped;

}  // namespace

void JoinDroppedFetches(bool all)
{
    std::vector<DroppedFetch> joining;
    {
        // The lock covers only the move out of the list. Joining waits for the thread, and doing
        // that under the lock would hold up a Drop or Start elsewhere.
        std::lock_guard<std::mutex> hold(g_droppedLock);
        auto& workers = g_dropped.workers;
        for (auto it = workers.begin(); it != workers.end();) {
            if (all || it->ended->load()) {
                joining.push_back(std::move(*it));
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (DroppedFetch& fetch : joining) fetch.worker.join();
}

void DetailFetch::Start(unsigned message, std::function<uintptr_t()> work)
{
    JoinDroppedFetches(false);
    m_ended = std::make_shared<std::atomic<bool>>(false);
    // Assigning over a thread that is still joinable ends the process, so Finish or Drop must come
    // before a second Start. The worker holds the owner cell and the flag by shared pointer and
    // does not touch this object.
    m_worker = std::thread([owner = m_owner, ended = m_ended, message, work = std::move(work)] {
        const uintptr_t answer = work();
        uikit::PostToUiThread([owner, message, answer] {
            if (uikit::Window* window = *owner) window->SendMessage(message, answer);
        });
        // Set last, after the answer is posted, so a join that goes by this flag waits just for
        // the thread to exit.
        ended->store(true);
    });
}

void DetailFetch::Finish()
{
    if (m_worker.joinable()) m_worker.join();
}

bool DetailFetch::Drop()
{
    if (!m_worker.joinable()) return false;
    // The answer goes nowhere; a later fetch of the same window posts to an owner of its own.
    uikit::Window* window = *m_owner;
    *m_owner = nullptr;
    // The posted answer reads the cell on the UI thread without a lock, so Drop belongs on that
    // thread too.
    m_owner = std::make_shared<uikit::Window*>(window);
    {
        std::lock_guard<std::mutex> hold(g_droppedLock);
        g_dropped.workers.push_back(DroppedFetch{std::move(m_worker), m_ended});
    }
    uikit::CloseProgressBar();
    return true;
}

DimFilter MakeFilter(const CString& name, const std::vector<CString>& values)
{
    DimFilter filter;
    filter.filterName = name;
    filter.NFilterMode = 1;
    for (const CString& v : values) filter.vctFact.push_back(v);
    return filter;
}

bool CWidget::AddAttrFilter(std::vector<DimFilter>& filters)
{
    filters.push_back(MakeFilter(L"ProjAttr", AttrKeyStore::Instance().GetSelection()));
    return true;
}

bool CWidget::GetTabKey(CString& key) const
{
    key = m_mediator ? TabKeyOf(m_mediator->GetActiveTab()) : CString();
    return !key.IsEmpty();
}

bool CWidget::SelectionChanged()
{
    const int current = m_mediator ? m_mediator->GetUnitProjId() : -1;
    const std::vector<CString> selection = AttrKeyStore::Instance().GetSelection();
    // Equal sizes and membership ignore the order: A, B against B, A counts as unchanged.
    const bool same = m_unitProjId == current && m_keys.size() == selection.size() &&
                      std::all_of(m_keys.begin(), m_keys.end(), [&](const CString& k) {
                          return std::find(selection.begin(), selection.end(), k) != selection.end();
                      });
    if (same) return false;
    m_unitProjId = current;
    m_keys = selection;
    return true;
}

bool CWidget::AddUnitProjFilter(std::vector<DimFilter>& filters)
{
    const int id = m_mediator ? m_mediator->GetUnitProjId() : -1;
    filters.push_back(MakeFilter(L"deptid", {CString(std::to_wstring(id))}));
    return true;
}

CString CWidget::GetUnitProjName() const
{
    return GetScrutinyEnv().unitName ? GetScrutinyEnv().unitName(m_unitProjId) : CString();
}

KVX_SCRUTINY::IScrutinyData* CWidget::GetAuditData() const
{
    return GetScrutinyEnv().data ? GetScrutinyEnv().data() : nullptr;
}

}  // namespace Scrutiny
