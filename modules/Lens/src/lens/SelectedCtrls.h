#pragma once

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "SelectedItem.h"
#include "uikit/GridItems.h"

// The controls that show the chosen items beside the candidate grid: a plain list, a list with the
// rebar grade glyphs and a list grouped under the items' paths; the proxy that owns them.
namespace lens {

// The glyph of a rebar grade in the strip of bitmap 5007; 100 (no glyph) for any other code.
int GlyphIndex(int grade);
// The process-wide strip of the 22 glyphs (16 x 16, silver transparent), loaded on first use.
const uikit::ImageList& GlyphStrip();
// The grade and the diameter text of "<grade>-<diameter>[-...]": the grade read as a decimal number
// (0 when it is none), the diameter the text after the first hyphen up to the next.
void SplitGradeText(const CString& text, int& grade, CString& diameter);

constexpr uikit::Colour kMarkColour = uikit::Rgb(192, 192, 192);

class ISelectedCtrl {
public:
    virtual ~ISelectedCtrl() = default;
    virtual bool CreateCtrl(uikit::Window* parent, const uikit::Rect& rect) = 0;
    virtual int InitCtrl() = 0;
    virtual int ShowCtrl(bool show) = 0;
    virtual int GetCtrlKind() const = 0;
    virtual void AddItem(const SelectedItem& item) = 0;
    // Append, in row order, without clearing the vector.
    virtual void GetAllItems(std::vector<SelectedItem>& items) = 0;
    virtual int GetItemCount() = 0;
    virtual void GetSelItems(std::vector<SelectedItem>& items) = 0;
    virtual void RemoveItems(const std::vector<SelectedItem>& items) = 0;
    virtual void RemoveAllItems() = 0;
    virtual int RemoveKeys(const std::vector<CString>& keys) = 0;
    virtual void RefreshLayout() = 0;
    virtual uikit::GridCtrl& Grid() = 0;
};

// What the three controls share: the grid, its columns, and the rows read and removed by their key.
class CSelectedGridBase : public uikit::GridCtrl, public ISelectedCtrl {
public:
    CSelectedGridBase(int id, int kind, int keyColumn);
    bool CreateCtrl(uikit::Window* parent, const uikit::Rect& rect) override;
    int InitCtrl() override;
    int ShowCtrl(bool show) override;
    int GetCtrlKind() const override { return m_kind; }
    void AddItem(const SelectedItem& item) override;
    void GetAllItems(std::vector<SelectedItem>& items) override;
    int GetItemCount() override { return GetRowCount(); }
    void GetSelItems(std::vector<SelectedItem>& items) override;
    void RemoveItems(const std::vector<SelectedItem>& items) override;
    void RemoveAllItems() override { RemoveAll(); }
    int RemoveKeys(const std::vector<CString>& keys) override;
    void RefreshLayout() override { AdjustLayout(); }
    uikit::GridCtrl& Grid() override { return *this; }
    void SetRowHeight() override;

protected:
    virtual void InsertColumns();
    virtual SelectedItem ReadRow(const uikit::GridRow& row) const;
    // A row of the control's cells with display, key and content in its columns.
    virtual std::unique_ptr<uikit::GridRow> MakeItemRow(const SelectedItem& item);
    // Walks the rows from the last to the first, removing the item rows whose key is one of these.
    virtual void RemoveRowsWithKeys(const std::set<CString>& keys);
    CString KeyOf(const uikit::GridRow& row) const;

    int m_kind;
    int m_keyColumn;
};

class CMySelectedList : public CSelectedGridBase {
public:
    CMySelectedList() : CSelectedGridBase(8331, 0, 1) {}
};

class CMySelectedList_SteelPic : public CSelectedGridBase {
public:
    CMySelectedList_SteelPic() : CSelectedGridBase(8332, 1, 2) {}

protected:
    void InsertColumns() override;
    SelectedItem ReadRow(const uikit::GridRow& row) const override;
    std::unique_ptr<uikit::GridRow> MakeItemRow(const SelectedItem& item) override;
};

class CMySelectedTree : public CSelectedGridBase {
public:
    CMySelectedTree() : CSelectedGridBase(8330, 2, 1) {}
    void AddItem(const SelectedItem& item) override;
    void GetAllItems(std::vector<SelectedItem>& items) override;
    void GetSelItems(std::vector<SelectedItem>& items) override;
    void RemoveAllItems() override;
    const std::map<CString, uikit::GridRow*>& GetGroups() const { return m_groups; }

protected:
    void RemoveRowsWithKeys(const std::set<CString>& keys) override;
    // Group rows never stay selected: a block crossing them keeps only its leaves.
    void OnSelChanged(uikit::GridRow* row, uikit::GridRow* old) override;
    void OnLButtonDown(unsigned keys, uikit::Point point) override;

private:
    uikit::GridRow* GroupRow(const std::vector<CString>& path);
    static CString GroupKeyOf(const uikit::GridRow& row);
    void DeselectGroups();
    std::map<CString, uikit::GridRow*> m_groups;
    bool m_pruning = false;
};

// Owns the three controls, knows the active one and the keys it holds.
class CSelectedCtrlProxy {
public:
    virtual ~CSelectedCtrlProxy() { ClearCtrls(); }
    void AddListCtrl(uikit::Window* parent, const uikit::Rect& rect)
    {
        Add(std::make_unique<CMySelectedList>(), parent, rect);
    }
    void AddTreeCtrl(uikit::Window* parent, const uikit::Rect& rect)
    {
        Add(std::make_unique<CMySelectedTree>(), parent, rect);
    }
    void AddGlyphListCtrl(uikit::Window* parent, const uikit::Rect& rect)
    {
        Add(std::make_unique<CMySelectedList_SteelPic>(), parent, rect);
    }
    void SetActiveKind(int kind);
    void ClearCtrls();
    ISelectedCtrl* Active() const { return m_active; }
    ISelectedCtrl* Ctrl(int kind) const;
    // The three controls' windows, in the order they were added (one shown at a time).
    std::vector<uikit::Window*> Windows() const;

    // The active control's items and the set of their keys change together, here only.
    bool HasKey(const CString& key) const { return m_keys.count(key) != 0; }
    // An item whose key is not chosen yet; nothing without an active control.
    void AddToActive(const SelectedItem& item);
    void RemoveFromActive(const std::vector<SelectedItem>& items);
    void RemoveKeysFromActive(const std::vector<CString>& keys);
    void ClearActive();

private:
    void Add(std::unique_ptr<ISelectedCtrl> ctrl, uikit::Window* parent, const uikit::Rect& rect);
    std::vector<std::unique_ptr<ISelectedCtrl>> m_ctrls;
    ISelectedCtrl* m_active = nullptr;
    std::set<CString> m_keys;
};

}  // namespace lens
