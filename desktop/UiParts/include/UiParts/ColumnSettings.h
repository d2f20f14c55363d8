#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

namespace uikit {
class GridCtrl;
}

namespace GUI {

// One column of a grid as "ClientUI.xml" describes it.
class KVX_API CColInfo {
public:
    virtual ~CColInfo() {}

    void SetName(const CString& text) { m_name = text; }
    void SetCode(const CString& text) { m_code = text; }
    void SetHide(const CString& text);   // decimal, leading digits; none give 0
    void SetWidth(const CString& text);  // the same
    void SetHeadAlign(const CString& text) { m_headAlign = text; }
    void SetColAlign(const CString& text) { m_colAlign = text; }

    CString GetName() const { return m_name; }
    CString GetCode() const { return m_code; }
    int GetWidth() const { return m_width; }
    CString GetHeadAlign() const { return m_headAlign; }
    CString GetColAlign() const { return m_colAlign; }
    bool IsHidden() const { return m_hide == 1; }

private:
    CString m_name;
    CString m_code;
    int m_hide = 0;
    int m_width = 0;
    CString m_headAlign;
    CString m_colAlign;
};

// The kit's alignment (uikit::HDF_LEFT, HDF_RIGHT, HDF_CENTER) of an alignment word: "CENTER",
// "RIGHT", anything else left; compared exactly.
KVX_API int ColumnAlignment(const CString& word);

// The columns of one section of "ClientUI.xml" (root ClientUI, Version exactly "3", Col children
// of the section's first element). The file is only read, never written. Both lists own their
// records and keep file order. Shared by the project desk's grids (section "SLPage") and the
// transfer manager's task grid (section "ProjX").
class KVX_API CColumnSettings {
public:
    explicit CColumnSettings(const CString& section);
    virtual ~CColumnSettings();
    CColumnSettings(const CColumnSettings&) = delete;
    CColumnSettings& operator=(const CColumnSettings&) = delete;

    void SetFilePath(const CString& path) { m_path = path; }
    const CString& GetFilePath() const { return m_path; }

    // 1 when the section was read (the lists replaced), 0 when the file is missing, not XML, of
    // another version or without the section (the lists stay as they were).
    int Load();

    int GetVisibleCount() const { return static_cast<int>(m_visible.size()); }
    CColInfo* GetVisibleAt(int index) const { return m_visible[static_cast<size_t>(index)]; }
    int GetHiddenCount() const { return static_cast<int>(m_hidden.size()); }
    CColInfo* GetHiddenAt(int index) const { return m_hidden[static_cast<size_t>(index)]; }
    // Index of the first visible column with this code, or -1.
    int FindColumn(const CString& code) const;
    void ClearColumns();

protected:
    // Whether the grid this object serves leaves out a column of this code (Hide aside).
    virtual bool ExcludesCode(const CString& code) const;

private:
    CString m_section;
    CString m_path;
    CString m_version = L"3";
    std::vector<CColInfo*> m_visible;
    std::vector<CColInfo*> m_hidden;
};

// The project desk's server project grids: the cost grid leaves out "TOZJCNT" and "PROJATTR",
// the quantity grid "DATAEXPORT". The flag is set before each load.
class KVX_API CProjColMng : public CColumnSettings {
public:
    CProjColMng();
    void SetCostFlag(bool cost) { m_cost = cost; }
    bool GetCostFlag() const { return m_cost; }

protected:
    bool ExcludesCode(const CString& code) const override;

private:
    bool m_cost = true;
};

// Inserts the visible columns into the grid after its present ones, in order: header text, width
// in pixels, no image, header and cell alignment. Hidden columns are not inserted, so a row's
// cell i belongs to visible column i. The caller lays the grid out afterwards.
KVX_API void InsertColumns(uikit::GridCtrl& grid, const CColumnSettings& settings);

}  // namespace GUI
