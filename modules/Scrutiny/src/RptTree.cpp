/*
 * Shows the detail reports of one tab as a tree under a cost and a quantity heading, and asks the
 * mediator to open the report that is clicked or, on Enter, selected. The tab key and the mediator
 * must be set before Init, which looks the key up in a fixed table and hands the mediator on to
 * the tree control. An item carries no data but its text: ReportTypeOf turns that text back into
 * the report's number, so a name added to the table must be added to its list too.
 */
#include "Scrutiny/RptTree.h"

#include <map>

#include "uikit/Bitmaps.h"
#include "uikit/Dialog.h"

namespace Scrutiny {

namespace {

// The design's geometry: the tree fills the window from (kRptTreeLeft, kRptTreeTop), under its caption.
constexpr int kRptTreeLeft = 5;
constexpr int kRptTreeTop = 21;
constexpr int kRptCaptionTop = 3;
constexpr int kRptUnderCaption = 2;

// The names under each heading, in display order; they point to string literals, so nothing has to
// free them.
struct TreeGroups {
    std::vector<const wchar_t*> cost;
    std::vector<const wchar_t*> quantity;
};

const std::map<CString, TreeGroups>& TreeTable()
{
    static const std::map<CString, TreeGroups> table = {
        {L"total",
         {{L"分部分项造价指标表"},
          {L"工程量指标表", L"钢筋工程量汇总表", L"混凝土工程量汇总表", L"模板工程量汇总表", L"脚手架工程量汇总表"}}},
        {L"tjProj",
         {{L"分部分项造价指标表"},
          {L"工程量指标表", L"混凝土工程量汇总表", L"模板工程量汇总表", L"脚手架工程量汇总表"}}},
        {L"gjProj", {{L"单位工程造价指标表"}, {L"构件大小类指标表", L"级别直径指标表", L"钢筋接头指标表"}}},
        {L"azProj",
         {{L"分部分项造价指标表"}, {L"工程量指标表", L"全部材料指标表", L"配件材料指标表", L"超高材料指标表"}}},
    };
    return table;
}

}  // namespace

int ReportTypeOf(const CString& name)
{
    // A name's position is the type number passed to OpenDetailReport, so reordering the list
    // changes what opens: "钢筋工程量汇总表" is 2.
    static const wchar_t* const names[] = {
        L"分部分项造价指标表", L"工程量指标表",       L"钢筋工程量汇总表", L"混凝土工程量汇总表", L"模板工程量汇总表",
        L"脚手架工程量汇总表", L"单位工程造价指标表", L"构件大小类指标表", L"级别直径指标表",     L"钢筋接头指标表",
        L"全部材料指标表",     L"配件材料指标表",     L"超高材料指标表"};
    // The bound must match the length of the list above.
    for (int i = 0; i < 13; ++i)
        if (name == names[i]) return i;
    // The two headings end here as well, which is why clicking one selects it but opens no report.
    return -1;
}

void CRptTreeCtrl::OnLButtonDown(unsigned flags, uikit::Point point)
{
    // The audit window sends Enter to PressEnter only while this tree has the focus.
    SetFocus();
    unsigned hit = 0;
    uikit::HTREEITEM item = HitTest(point, &hit);
    if (item && (hit & (uikit::TVHT_ONITEMICON | uikit::TVHT_ONITEMLABEL | uikit::TVHT_ONITEMBUTTON))) {
        SelectItem(item);
        const int type = ReportTypeOf(GetItemText(item));
        if (m_mediator && type >= 0) m_mediator->OpenDetailReport(type);
    }
    // Opening a report can run a modal dialog, so the base handling of the click may come only
    // after that has closed.
    uikit::TreeCtrl::OnLButtonDown(flags, point);
}

CRptTreeDlg::CRptTreeDlg() : uikit::FormView(kTemplateId)
{
    SetMessageHandler(uikit::WM_SIZE, [this](uintptr_t, intptr_t size) {
        // The size packs the width in the low 16 bits and the height in the next 16: 0x01F402EE is
        // 750 wide and 500 high.
        Layout(static_cast<int>(size & 0xFFFF), static_cast<int>((size >> 16) & 0xFFFF));
        return 0;
    });
    m_caption = std::make_unique<uikit::StaticText>(0, L"明细报表：");
    m_caption->Create(this);
    m_tree = std::make_unique<CRptTreeCtrl>();
    m_tree->Create(this);
}

void CRptTreeDlg::Init()
{
    // Init may run again for another tab key: the images are loaded once, while the items are
    // rebuilt each time.
    if (m_images.GetCount() == 0) {
        m_images.SetTransparentColor(0xFFFFFF);
        uikit::LoadBitmap(m_images, 146, 0xFFFFFF);
        m_tree->SetImageList(&m_images, uikit::TVSIL_NORMAL);
    }
    m_tree->m_mediator = m_mediator;
    m_tree->DeleteAllItems();
    const auto groups = TreeTable().find(m_tabKey);
    // An unknown tab key leaves the tree empty.
    if (groups == TreeTable().end()) return;
    for (const auto& group :
         {std::make_pair(L"造价", &groups->second.cost), std::make_pair(L"工程量", &groups->second.quantity)}) {
        uikit::HTREEITEM parent = m_tree->InsertItem(group.first, 1, 1);
        for (const wchar_t* name : *group.second) m_tree->InsertItem(name, 0, 0, parent);
        m_tree->Expand(parent, uikit::TVE_EXPAND);
    }
}

void CRptTreeDlg::PressEnter()
{
    uikit::HTREEITEM item = m_tree->GetSelectedItem();
    const int type = item ? ReportTypeOf(m_tree->GetItemText(item)) : -1;
    if (m_mediator && type >= 0) m_mediator->OpenDetailReport(type);
}

void CRptTreeDlg::Layout(int width, int height)
{
    m_caption->MoveWindow(uikit::Rect{kRptTreeLeft, kRptCaptionTop, width, kRptTreeTop - kRptUnderCaption});
    m_tree->MoveWindow(uikit::Rect{kRptTreeLeft, kRptTreeTop, width, height});
    // Rect takes right and bottom edges, so the client size is what remains after the left and top
    // offsets: 235 x 400 gives 230 x 379.
    m_tree->SetClientSize(uikit::Size{width - kRptTreeLeft, height - kRptTreeTop});
}

}  // namespace Scrutiny
