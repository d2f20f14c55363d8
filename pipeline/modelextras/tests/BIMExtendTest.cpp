// The model extension database of a folder, through the service.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "ModelExtras/KVXPublicFile.h"
#include "TestKit/TempFolder.h"
#include "Utilities/Tools.h"
#include "os/Files.h"

namespace {

// A "BIMExtend.mdb" (a SQLite file, as DbLink reads it) with the version and the region rows
// (region id, name, floor, entity), in the order the join delivers them.
struct Row {
    int region;
    const char* name;
    const char* floor;
    const char* entity;
};

void MakeDatabase(const std::string& path, int version, std::initializer_list<Row> rows)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE BIMDBInfo (Version INTEGER); INSERT INTO BIMDBInfo VALUES (" +
                      std::to_string(version) +
                      "); CREATE TABLE PlanRegion (ID INTEGER PRIMARY KEY, PRName TEXT, Floor TEXT);"
                      "CREATE TABLE PREntity (PRID INTEGER, EntityID TEXT);";
    for (const Row& r : rows) {
        sql += "INSERT OR IGNORE INTO PlanRegion VALUES (" + std::to_string(r.region) + ", '" + r.name + "', '" +
               r.floor + "');";
        sql += "INSERT INTO PREntity VALUES (" + std::to_string(r.region) + ", '" + r.entity + "');";
    }
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

std::shared_ptr<IPubBIMExMng> Manager(const TestKit::TempFolder& dir)
{
    std::shared_ptr<IPubBIMExMng> manager;
    EXPECT_TRUE(
        GetKVXPublicFile()->GetBIMExtend(KVX_TOOLS::GetRPathFromAPath(os::FromNativePath(dir.Path())), manager));
    return manager;
}

TEST(BIMExtendTest, EntitiesFindTheirRegions)
{
    TestKit::TempFolder dir("modelextras-bim");
    MakeDatabase(dir.Path() + "BIMExtend.mdb", 3,
                 {{1, "施工段1", "F1", "e1"},
                  {2, "施工段2", "F1", "e1"},
                  {3, "a23b3dbe-722b-468E-A060-3f3ac46fd568", "F1", "e2"},
                  {1, "施工段1", "F1", "e3"},
                  {3, "a23b3dbe-722b-468E-A060-3f3ac46fd568", "F1", "e3"},
                  {4, "A23B3DBE-722B-468e-A060-3F3AC46FD568", "F2", "e4"},
                  {5, "施工段2", "F2", "e4"},
                  {6, "施工段3", "F2", "e1"},
                  {7, "施工段4", "F1e", "5"},
                  {8, "施工段5", "F", "1e5"}});
    auto manager = Manager(dir);
    ASSERT_TRUE(manager);
    const struct {
        const wchar_t* floor;
        const wchar_t* entity;
        const wchar_t* region;
    } cases[] = {
        {L"F1", L"e1", L"施工段1"},       // the first row's region
        {L"F1", L"e2", L"F1层全部图形"},  // the marker in any case
        {L"F1", L"e3", L"施工段1"},       // a later marker row does not replace a region
        {L"F2", L"e4", L"施工段2"},       // a later region replaces the marker
        {L"F2", L"e1", L"施工段3"},       // the same entity on another floor
        {L"F1e", L"5", L"施工段4"},       // floor and entity that run together as another pair's
        {L"F", L"1e5", L"施工段5"},      {L"F1e", L"1e5", L"未分区"}, {L"f1", L"e1", L"未分区"},
        {L"F1", L"E1", L"未分区"},       {L"F3", L"e1", L"未分区"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager->GetEntityPRName(c.floor, c.entity), CString(c.region)) << c.floor << c.entity;
    EXPECT_EQ(manager->GetFloorDigest(L"F1").GetLength(), 32);
    EXPECT_TRUE(manager->GetFloorDigest(L"F3").IsEmpty());

    // The same rows in another order give the same digests.
    TestKit::TempFolder other("modelextras-bim2");
    MakeDatabase(other.Path() + "BIMExtend.mdb", 1,
                 {{3, "a23b3dbe-722b-468E-A060-3f3ac46fd568", "F1", "e3"},
                  {1, "施工段1", "F1", "e3"},
                  {3, "a23b3dbe-722b-468E-A060-3f3ac46fd568", "F1", "e2"},
                  {2, "施工段2", "F1", "e1"},
                  {1, "施工段1", "F1", "e1"}});
    auto reordered = Manager(other);
    ASSERT_TRUE(reordered);
    EXPECT_EQ(reordered->GetFloorDigest(L"F1"), manager->GetFloorDigest(L"F1"));
    EXPECT_EQ(reordered->GetEntityPRName(L"F1", L"e1"), CString(L"施工段2"));
}

TEST(BIMExtendTest, VersionFourAndMissingFilesGiveAnEmptyManager)
{
    TestKit::TempFolder four("modelextras-bim4"), none("modelextras-bim0");
    MakeDatabase(four.Path() + "BIMExtend.mdb", 4, {{1, "施工段1", "F1", "e1"}});
    for (const TestKit::TempFolder* dir : {&four, &none}) {
        auto manager = Manager(*dir);
        ASSERT_TRUE(manager);
        EXPECT_EQ(manager->GetEntityPRName(L"F1", L"e1"), CString(L"未分区"));
        EXPECT_TRUE(manager->GetFloorDigest(L"F1").IsEmpty());
    }
}

TEST(BIMExtendTest, ReleasedFoldersAreRefusedUntilOpenedWithTheSameText)
{
    TestKit::TempFolder dir("modelextras-bim");
    MakeDatabase(dir.Path() + "BIMExtend.mdb", 3, {{1, "施工段1", "F1", "e1"}});
    IKVXPublicFile* service = GetKVXPublicFile();
    const CString folder = KVX_TOOLS::GetRPathFromAPath(os::FromNativePath(dir.Path()));
    std::shared_ptr<IPubBIMExMng> first, again, held;
    ASSERT_TRUE(service->GetBIMExtend(folder, first));
    ASSERT_TRUE(service->GetBIMExtend(folder, again));
    EXPECT_EQ(first, again);
    held = first;
    EXPECT_TRUE(service->ReleaseProject(folder));
    std::shared_ptr<IPubBIMExMng> out = first;
    EXPECT_FALSE(service->GetBIMExtend(folder, out));
    EXPECT_EQ(out, first);                                                // untouched
    EXPECT_EQ(held->GetEntityPRName(L"F1", L"e1"), CString(L"施工段1"));  // a held manager stays usable
    // Another text of the same folder is another folder.
    EXPECT_TRUE(service->GetBIMExtend(folder + L"/", out));
    service->OpenProject(folder + L"/");
    EXPECT_FALSE(service->GetBIMExtend(folder, out));
    service->OpenProject(folder);
    ASSERT_TRUE(service->GetBIMExtend(folder, out));
    EXPECT_NE(out, first);  // loaded anew
    EXPECT_EQ(out->GetEntityPRName(L"F1", L"e1"), CString(L"施工段1"));
}

}  // namespace

namespace {

// A text of the archive: its count of UTF-16 units, a blank and the UTF-16LE bytes.
std::string ArchiveText(const std::u16string& text)
{
    std::string out = std::to_string(text.size()) + " ";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

}  // namespace

// A floor's digest is the MD5 of its regions' archive text: the header, the class information of the
// floor record and its map, then the regions in UTF-16 order (B before a, a Chinese name after both),
// each with its entity ids in UTF-16 order (10 before 9); the class information of the map element, the
// text, the region record and the entity set stands before the first region only. An empty text is
// the length 0 and nothing; a floor with the same regions has the same digest, its name outside the text.
TEST(BIMExtendTest, FloorDigestsAreTheArchiveTextsMd5)
{
    TestKit::TempFolder dir("modelextras-digest");
    MakeDatabase(dir.Path() + "BIMExtend.mdb", 3,
                 {{1, "a", "F1", ""},
                  {2, "一", "F1", "x"},
                  {3, "B", "F1", "9"},
                  {3, "B", "F1", "10"},
                  {4, "B", "F2", "10"},
                  {4, "B", "F2", "9"},
                  {5, "a", "F2", ""},
                  {6, "一", "F2", "x"}});
    auto manager = Manager(dir);
    ASSERT_TRUE(manager);
    std::string text = "22 serialization::archive 9 0 0 0 0 3 0 0 0 0 0 " + ArchiveText(u"B") + " 0 0 0 0 2 0 " +
                       ArchiveText(u"10") + " " + ArchiveText(u"9") + " " + ArchiveText(u"a") + " 1 0 " +
                       ArchiveText(u"") + " " + ArchiveText(u"\u4E00") + " 1 0 " + ArchiveText(u"x");
    EXPECT_EQ(manager->GetFloorDigest(L"F1"), KVX_TOOLS::GetStrMd5Code(text));
    EXPECT_EQ(manager->GetFloorDigest(L"F2"), manager->GetFloorDigest(L"F1"));
}
