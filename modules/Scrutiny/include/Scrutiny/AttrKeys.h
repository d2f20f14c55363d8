#pragma once

#include <map>
#include <set>
#include <vector>

#include "Scrutiny/ScrutinyEnv.h"
#include "os/CString.h"
#include "os/Export.h"

namespace Scrutiny {

// The display order of attribute keys: both in the fixed table by their numbers, otherwise by
// character codes.
struct KVX_API AttrKeyOrder {
    bool operator()(const CString& a, const CString& b) const;
    // The key's number, -1 when the table has none.
    static int OrderOf(const CString& key);
};

// The process's attribute keys: the selection shown and the caption of each key.
class KVX_API AttrKeyStore {
public:
    static AttrKeyStore& Instance();
    // Captions and selection for the current unit project (the analysis-key cache must be built).
    bool Rebuild();
    std::vector<CString> GetSelection() const { return m_selection; }
    CString GetCaption(const CString& key) const;
    // An unknown caption is added with an empty key.
    CString GetKey(const CString& caption);
    void ClearSelection() { m_selection.clear(); }
    void AddToSelection(const CString& key) { m_selection.push_back(key); }
    // The selection as the state file keeps it: keys joined by ";".
    CString JoinedSelection() const;
    // Writes [selectprojattr] projattr into ScrutinyStatus.ini of the user's data folder.
    void SaveState() const;

private:
    std::vector<CString> m_selection;
    std::map<CString, CString> m_captions;
};

// The sides of an attribute key, in order: caption and key.
struct AttrSide {
    const wchar_t* caption;
    const wchar_t* key;
};
KVX_API const std::vector<AttrSide>& AttrSides();

// Per unit project: its processed sources and the keys with analysis data.
class KVX_API AnalysisKeyCache {
public:
    static AnalysisKeyCache& Instance();
    void Rebuild(int unitProjId);
    // The first source of the row whose side key occurs in the key; 0 when none.
    int FindProxyId(int unitProjId, const CString& key) const;
    bool HasKey(const CString& key) const { return m_keys.count(key) > 0; }
    const std::vector<ProcessedSourceRecord>& GetSources() const { return m_sources; }
    int GetUnitProjId() const { return m_unitProjId; }

private:
    int m_unitProjId = 0;
    std::vector<ProcessedSourceRecord> m_sources;
    std::vector<StSLProjAnalysisInfo> m_infos;
    std::set<CString> m_keys;
};

// Per unit project and tab: the keys whose data are still being processed.
class KVX_API InverseStatusIndex {
public:
    static InverseStatusIndex& Instance();
    void Rebuild(int unitProjId);
    bool Contains(const CString& entry, const CString& tabKey) const;

private:
    int m_unitProjId = 0;
    std::vector<int> m_sources;
    std::vector<ProcessedSourceRecord> m_records;
    std::map<CString, std::set<CString>> m_sets;
};

// The fixed display order of the installation component keys ("name@category@discipline", 1-183); a
// key not in the table is added with 0 and so sorts before every known one.
class KVX_API AzComponentOrder {
public:
    static AzComponentOrder& Instance();
    bool Less(const CString& a, const CString& b);
    int OrderOf(const CString& key);
    size_t Size() const { return m_order.size(); }

private:
    AzComponentOrder();
    std::map<CString, int> m_order;
};

// The natural-order sort key of a text: digit runs padded with "0" to six characters.
class KVX_API CSortAssist {
public:
    virtual ~CSortAssist() = default;
    void Split(const CString& text);
    CString MakeKey() const;
    static CString KeyOf(const CString& text);

private:
    std::vector<std::pair<CString, bool>> m_segments;
};

}  // namespace Scrutiny
