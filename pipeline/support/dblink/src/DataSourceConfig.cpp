/*
 * Keeps the data source list in an XML file and hands out ODBC connections built from it.
 * DataSourceConfigMng loads the file anew for each operation, moves a cursor through the tree and
 * saves the tree whole. Passwords are sealed in the file and plain in the StDatasource records.
 * CDbLinkMng reads those records when a kind is first asked for and keeps the resulting connection
 * until it is destroyed.
 */
#include "DataSourceConfig.h"

#include "DbLink/ToolFunc.h"
#include "ODBCConn.h"
#include "Utilities/Tools.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlKit/XmlLookup.h"
#include "os/DataProtection.h"

namespace {

const wchar_t* const kFileName = L"DbLink.xml";
const wchar_t* const kRoot = L"DatasourcesConfig";
const wchar_t* const kSource = L"Datasource";
const wchar_t* const kConnect = L"Connect";
const wchar_t* const kAutoRegEdit = L"AutoRegEdit";
// The position fixes the kind number, counted from 1, that GetODBCConn is asked for: "kvx_common"
// is 2. Reordering would silently remap the kinds.
const wchar_t* const kTypeNames[] = {L"hwv", L"kvx_common", L"qx_base", L"fq_app", L"kvx_api"};

int TypeCode(const CString& text)
{
    for (int i = 0; i < 5; ++i)
        if (text == kTypeNames[i]) return i + 1;
    return DS_NONE;
}

// Inverse of TypeCode; a code outside 1 to 5 becomes an empty text.
CString TypeText(int code) { return code >= 1 && code <= 5 ? CString(kTypeNames[code - 1]) : CString(); }

int Number(XmlKit::IXMLTree& tree, const wchar_t* name)
{
    return static_cast<int>(KVX_TOOLS::LeadingInteger(XmlKit::AttributeText(tree, name)));
}

// Loads the file with its root current; null when it cannot.
std::unique_ptr<XmlKit::IXMLTree> Load(const CString& path)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    if (!XmlKit::CXMLTreeCreator::Allocate(tree) || !tree) return nullptr;
    if (!tree->LoadFile(path) || !tree->EnterNode(kRoot)) return nullptr;
    return tree;
}

// Reads every entry; plain passwords found are turned into their protected form in the tree and
// reported through `plainFound`.
bool ReadAll(XmlKit::IXMLTree& tree, std::vector<StDatasource>& records, bool& plainFound)
{
    int count = 0;
    tree.GetChildNodeCount(count);
    for (int i = 0; i < count; ++i) {
        if (!tree.EnterChildAt(kSource, i)) continue;
        StDatasource r;
        r.id = Number(tree, L"id");
        r.type = TypeCode(XmlKit::AttributeText(tree, L"type"));
        if (tree.EnterChildAt(kConnect, 0)) {
            r.userid = XmlKit::AttributeText(tree, L"userid");
            CString stored = XmlKit::AttributeText(tree, L"pwd");
            std::wstring plain;
            if (os::protect::LooksProtected(stored)) {
                // Sealed for another user or machine: no password rather than a wrong one.
                if (os::protect::UnprotectText(stored, plain)) r.pwd = plain;
            } else {
                r.pwd = stored;
                std::wstring sealed;
                // If sealing fails, the password is still used for this run and the tree keeps the
                // text it had.
                if (!stored.IsEmpty() && os::protect::ProtectText(stored, sealed)) {
                    tree.SetAttribute(L"pwd", sealed);
                    plainFound = true;
                }
            }
            r.dbtype = XmlKit::AttributeText(tree, L"dbtype");
            tree.GoParent();
        }
        if (tree.EnterChildAt(kAutoRegEdit, 0)) {
            r.host = XmlKit::AttributeText(tree, L"host");
            r.port = Number(tree, L"port");
            r.database = XmlKit::AttributeText(tree, L"database");
            r.driver = XmlKit::AttributeText(tree, L"driver");
            r.dsn = XmlKit::AttributeText(tree, L"dsn");
            tree.GoParent();
        }
        records.push_back(r);
        tree.GoParent();
    }
    return true;
}

}  // namespace

namespace dblink {
CString ConfigFolder()
{
    CString folder = ModulePath();
    // Avoids a doubled slash: "/opt/app/" gives "/opt/app/config".
    folder.TrimRight(L'/');
    return folder + L"/config";
}
}  // namespace dblink

DataSourceConfigMng::DataSourceConfigMng(const CString& configFolder) : m_path(configFolder + L"/" + kFileName) {}

// Appends to `records` without clearing them. The result tells only whether the file could be
// loaded; a failed save of newly sealed passwords doesn't change it.
bool DataSourceConfigMng::GetDatasources(std::vector<StDatasource>& records)
{
    auto tree = Load(m_path);
    if (!tree) return false;
    bool plainFound = false;
    ReadAll(*tree, records, plainFound);
    // A password written by hand is accepted once and stored protected from then on.
    if (plainFound) tree->SaveFile(m_path);
    return true;
}

bool DataSourceConfigMng::AddDatasource(StDatasource record)
{
    auto tree = Load(m_path);
    if (!tree) return false;
    int count = 0;
    tree->GetChildNodeCount(count);
    for (int i = 0; i < count; ++i) {
        if (!tree->EnterChildAt(kSource, i)) continue;
        bool taken = Number(*tree, L"id") == record.id;
        tree->GoParent();
        // Ids are unique: a taken one refuses the new record and leaves the file untouched.
        if (taken) return false;
    }
    std::wstring sealed;
    // Sealed before the tree is changed; if that fails, nothing is added rather than storing the
    // password in plain form. An empty password is stored empty.
    if (!record.pwd.IsEmpty() && !os::protect::ProtectText(record.pwd, sealed)) return false;
    // AddChild leaves the cursor on the new node, so the attributes that follow belong to it, and
    // GoParent is needed between the two sub-nodes.
    tree->AddChild(kSource, L"");
    tree->SetAttribute(L"id", CString::Formatted(L"%d", record.id));
    tree->SetAttribute(L"type", TypeText(record.type));
    tree->AddChild(kConnect, L"");
    tree->SetAttribute(L"userid", record.userid);
    tree->SetAttribute(L"pwd", sealed);
    tree->SetAttribute(L"dbtype", record.dbtype);
    tree->GoParent();
    tree->AddChild(kAutoRegEdit, L"");
    tree->SetAttribute(L"host", record.host);
    tree->SetAttribute(L"port", CString::Formatted(L"%d", record.port));
    tree->SetAttribute(L"database", record.database);
    tree->SetAttribute(L"driver", record.driver);
    tree->SetAttribute(L"dsn", record.dsn);
    // Until this save the new entry exists only in memory.
    return tree->SaveFile(m_path);
}

// Removes the first entry with this id. An id that isn't there counts as success as long as the
// file can be saved.
bool DataSourceConfigMng::DeleteDatasource(int id)
{
    auto tree = Load(m_path);
    if (!tree) return false;
    int count = 0;
    tree->GetChildNodeCount(count);
    if (count == 0) return true;
    for (int i = 0; i < count; ++i) {
        if (!tree->EnterChildAt(kSource, i)) continue;
        if (Number(*tree, L"id") != id) {
            tree->GoParent();
            continue;
        }
        if (!tree->RemoveNode()) return false;
        // Stops at once, because removal shifts the child positions that `i` and `count` were
        // based on.
        break;
    }
    return tree->SaveFile(m_path);
}

CDbLinkMng::CDbLinkMng(const CString& configFolder) : m_configFolder(configFolder) {}

// The manager owns its connections, so pointers obtained from GetODBCConn end with it and must not
// be deleted by callers.
CDbLinkMng::~CDbLinkMng()
{
    for (auto*& c : m_connections) {
        if (!c) continue;
        c->DisConnectDB();
        delete c;
        c = nullptr;
    }
}

// Makes at most one connection per kind, stored at index kind - 1. Later edits to the file don't
// affect one already made. Null means a kind out of range, an unreadable file or no entry of that
// kind; as nothing is stored then, the next call reads the file again.
IODBCConn* CDbLinkMng::GetODBCConn(int kind)
{
    if (kind < 1 || kind > kKinds) return nullptr;
    if (m_connections[kind - 1]) return m_connections[kind - 1];
    std::vector<StDatasource> records;
    DataSourceConfigMng config(m_configFolder);
    if (!config.GetDatasources(records)) return nullptr;
    const StDatasource* chosen = nullptr;
    for (const auto& r : records)
        if (r.type == kind) chosen = &r;  // the last of the kind in the file
    if (!chosen) return nullptr;
    // `chosen` points into the local `records`, so it is valid only until this function returns.
    m_connections[kind - 1] = new COCBCConn(chosen->dsn.c_str(), nullptr, chosen->userid.c_str(), chosen->pwd.c_str());
    return m_connections[kind - 1];
}
