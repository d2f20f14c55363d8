// The three item managers, the series manager and the exports that make them.
#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "BaseLibInfo.h"
#include "CatalogReader/LibraryVisitor.h"

namespace StandardItems {

namespace {

// The first `count` characters of the text, as CString::Left counts them.
std::wstring_view LeftOf(const CString& text, int count)
{
    // The clamp turns a negative count into an empty view and a too large one into the whole text.
    // The view borrows the characters, so the text must outlive it.
    return std::wstring_view(text).substr(0, static_cast<std::size_t>(std::clamp(count, 0, text.GetLength())));
}

// Items in ItemVault's list order (owned) and the code index over views of their codes (a later item
// replaces an earlier one; the records stay until the index goes).
template <class Record>
class ItemIndex {
public:
    ~ItemIndex()
    {
        // The map's keys view the codes of these records. It is destroyed right after this body,
        // which does not read the keys any more.
        for (Record* item : items) delete item;
    }
    // Run it once the list is complete: the keys point into the records, and items added later are
    // not found until the next call.
    void Build()
    {
        byCode.clear();
        byCode.reserve(items.size());
        for (Record* item : items) byCode[item->Text1] = item;
    }
    // Null for an unknown code, and for any code before Build has run.
    const Record* Find(std::wstring_view code) const
    {
        const auto it = byCode.find(code);
        return it == byCode.end() ? nullptr : it->second;
    }

    std::vector<Record*> items;
    std::unordered_map<std::wstring_view, const Record*> byCode;
};

// Finds bill items by full code or, with the serial part cut off, by prefix. The base is private,
// so callers see nothing but the interface.
class CStdQdInfoMng : public ZJPUBLIB::IStdQDInfo, private CBaseLibInfo {
public:
    bool InitLibrary(const CString& libraryPath) override
    {
        std::lock_guard<std::mutex> hold(InitLock());
        WriteLog(L"正在连接清单库");
        if (!Connect(libraryPath)) return false;
        WriteLog(L"正在读取清单库数据");
        if (!m_visitor->GetBillItems(m_index.items, 0)) return FailRead(L"获取清单数据失败!");
        // The caller owns the profile; the unique_ptr frees it on each way out.
        std::unique_ptr<ItemVault::BillProfileRecord> profile(m_visitor->GetBillProfile());
        if (!profile) {
            WriteLog(L"获取清单编码长度，流水号长度失败。");
            Disconnect();
            return false;
        }
        m_codeLength = profile->CodeLength;
        m_serialLength = profile->SerialLength;
        WriteLog(L"正在读取清单目录数据");
        ItemVault::ChapterTable second;
        // The second read is skipped when the first fails. The result is tested further down,
        // after whatever was read has found an owner.
        const bool chapters = m_visitor->GetBillChapters(m_chapters, 0, 1) && m_visitor->GetBillChapters(second, 0, 0);
        for (auto& [id, chapter] : second)
            if (!m_chapters.emplace(id, chapter).second) delete chapter;
        // Comes before the failure test, so the index matches the table even when the load ends
        // with an error.
        IndexChapters();
        if (!chapters) return FailRead(L"获取章节数据失败!");
        // Everything needed is in memory from here on; look-ups do not touch the library file.
        Disconnect();
        m_index.Build();
        m_byPrefix.clear();
        if (m_codeLength == 12) {
            m_byPrefix.reserve(m_index.items.size());
            // With serial length 3 the key is the first 9 characters, so "010101001001" and
            // "010101001002" share "010101001" and the earlier in list order is kept. The
            // full-code index keeps the last duplicate instead.
            for (const ItemVault::BillItemRecord* item : m_index.items)
                m_byPrefix.emplace(LeftOf(item->Text1, 12 - m_serialLength), item);  // the first item wins
        }
        WriteLog(L"初始化清单库完成");
        return true;
    }

    bool GetItem(const CString& code, ZJPUBLIB::StdItemInfo& info) override
    {
        const ItemVault::BillItemRecord* item = nullptr;
        const CString* itemCode = nullptr;
        if (m_codeLength == 12) {
            // The exact code goes first, so an item listed with its own serial is preferred to the
            // first one of its prefix.
            item = m_index.Find(code);
            if (item) {
                itemCode = &item->Text1;
            } else {
                // A project's 12-character code whose serial the library lacks takes the item of its
                // first 12 - serial characters, under the caller's code.
                const auto it = m_byPrefix.find(LeftOf(code, 12 - m_serialLength));
                // With serial length 3 and "010101001" in the library, "010101001007" misses
                // above, matches here on 9 characters and is returned as "010101001007".
                if (it == m_byPrefix.end()) return false;
                item = it->second;
                itemCode = &code;
            }
        } else {
            // For code length 9 and serial length 3, a 12-character code is cut to 12 - 3 = 9
            // characters; one of 9 or fewer is looked up as it stands. The result carries the
            // library's code.
            item = m_index.Find(code.GetLength() > m_codeLength ? LeftOf(code, code.GetLength() - m_serialLength)
                                                                : std::wstring_view(code));
            if (!item) return false;
            itemCode = &item->Text1;
        }
        info.Code = *itemCode;
        info.SecondText = item->Text2;
        info.ThirdText = item->Text3;
        // Adds the path in front of what the caller left in ChapterPath, so pass an empty record.
        // An unknown chapter leaves both fields alone, and the look-up still succeeds.
        FillChapter(item->ChapterId, info.ChapterCode, info.ChapterPath);
        return true;
    }

private:
    ItemIndex<ItemVault::BillItemRecord> m_index;
    // Declared after m_index and so destroyed before it, while the records its keys view still
    // exist.
    std::unordered_map<std::wstring_view, const ItemVault::BillItemRecord*> m_byPrefix;  // views of the codes
    int32_t m_codeLength = 0;
    int32_t m_serialLength = 0;
};

// Quota items are found by exact code alone; there is no serial part to cut off.
class CStdDeInfoMng : public ZJPUBLIB::IStdDeInfo, private CBaseLibInfo {
public:
    bool InitLibrary(const CString& libraryPath) override
    {
        std::lock_guard<std::mutex> hold(InitLock());
        WriteLog(L"正在连接数据库");
        if (!Connect(libraryPath)) return false;
        WriteLog(L"正在获取定额数据");
        if (!m_visitor->GetQuotaItems(m_index.items, 0)) return FailRead(L"获取定额数据失败!");
        WriteLog(L"正在获取定额目录数据");
        const bool chapters = m_visitor->GetQuotaChapters(m_chapters);
        // Run even after a failed chapter read, so that the index fits whatever the table now
        // holds.
        IndexChapters();
        if (!chapters) return FailRead(L"获取定额章节数据失败!");
        Disconnect();
        m_index.Build();
        WriteLog(L"初始化定额库完成");
        return true;
    }

    bool GetItem(const CString& code, ZJPUBLIB::StdItemInfo& info) override
    {
        const ItemVault::QuotaItemRecord* item = m_index.Find(code);
        if (!item) return false;
        info.Code = item->Text1;
        info.SecondText = item->Text2;
        info.ThirdText = item->Text3;
        FillChapter(item->ChapterId, info.ChapterCode, info.ChapterPath);
        return true;
    }

private:
    ItemIndex<ItemVault::QuotaItemRecord> m_index;
};

// Leaves out IndexChapters because GetItem wants just the top chapter's name, which TopChapterName
// finds by walking the table at each look-up. Logs failures but no progress lines.
class CStdRcjInfoMng : public ZJPUBLIB::IStdRCJInfo, private CBaseLibInfo {
public:
    bool InitLibrary(const CString& libraryPath) override
    {
        std::lock_guard<std::mutex> hold(InitLock());
        if (!Connect(libraryPath)) return false;
        if (!m_visitor->GetMaterialItems(m_index.items)) return FailRead(L"获取人材机数据失败!");
        if (!m_visitor->GetMaterialChapters(m_chapters)) return FailRead(L"获取人材机章节数据失败!");
        Disconnect();
        m_index.Build();
        return true;
    }

    bool GetItem(const CString& code, ZJPUBLIB::StdRcjItemInfo& info) override
    {
        const ItemVault::MaterialItemRecord* item = m_index.Find(code);
        if (!item) return false;
        info.Code = item->Text1;
        info.FourthText = item->Text4;
        info.FifthText = item->Text5;
        info.SecondText = item->Text2;
        info.ThirdText = item->Text3;
        info.NinthText = item->Text9;
        // The result is ignored: a material whose chapter is not in the table is still found, and
        // TopChapterName keeps the caller's value.
        TopChapterName(item->ChapterId, info.TopChapterName);
        return true;
    }

private:
    ItemIndex<ItemVault::MaterialItemRecord> m_index;
};

// Uses the base for its CatalogReader handle; it opens no library and does not take InitLock.
class CSupportInfoMng : public ZJPUBLIB::ISupportInfo, private CBaseLibInfo {
public:
    bool InitSupportProduct(int32_t& series) override
    {
        const CString folder = os::GetProgramFolder();
        const wchar_t* const name = L"CatalogReader.dll";
        m_catalogReader = os::LoadModule(folder + name);
        if (!m_catalogReader) {
            WriteLog(CString::Formatted(L"加载%s失败", name));
            return false;
        }
        using Init = void (*)(const wchar_t*, int);
        const auto init = reinterpret_cast<Init>(os::FindSymbol(m_catalogReader, "InitializationSupportProduct"));
        if (!init) return Unload(L"函数InitializationSupportProduct不可用或未导出!");
        // The reader is initialized with the program folder before its visitor is asked for.
        init(folder.c_str(), 0);
        using GetVisitor = LibraryVisitor::ILibraryDirectoryVisitor* (*)();
        const auto get = reinterpret_cast<GetVisitor>(os::FindSymbol(m_catalogReader, "GetLibraryDirectoryVisitor"));
        if (!get) return Unload(L"函数GetLibraryDirectoryVisitor不可用或未导出!");
        LibraryVisitor::ILibraryDirectoryVisitor* visitor = get();
        if (!visitor) return Unload(L"获取ILibraryDirectoryVisitor接口指针失败!");
        // Read before the unload below, after which the visitor must not be used. On the failure
        // paths above, series keeps the caller's value.
        series = visitor->GetLibrarySeries();
        // Unloading discards the reader's directory visitor: the next question reads the layout afresh.
        Unload(nullptr);
        return true;
    }

private:
    // Returns false so that a failed step can log, release the reader and leave in one statement.
    // The successful path passes null for no log line and ignores the result.
    bool Unload(const wchar_t* line)
    {
        if (line) WriteLog(line);
        os::FreeModule(m_catalogReader);
        m_catalogReader = nullptr;
        return false;
    }
};

}  // namespace

}  // namespace StandardItems

// The manager starts empty and finds nothing until InitLibrary has succeeded. The shared_ptr is
// built from the concrete type and deletes it as such.
boost::shared_ptr<ZJPUBLIB::IStdQDInfo> GetStdQDInfo()
{
    return boost::shared_ptr<ZJPUBLIB::IStdQDInfo>(new StandardItems::CStdQdInfoMng());
}

boost::shared_ptr<ZJPUBLIB::IStdDeInfo> GetStdDEInfo()
{
    return boost::shared_ptr<ZJPUBLIB::IStdDeInfo>(new StandardItems::CStdDeInfoMng());
}

boost::shared_ptr<ZJPUBLIB::IStdRCJInfo> GetStdRCJInfo()
{
    return boost::shared_ptr<ZJPUBLIB::IStdRCJInfo>(new StandardItems::CStdRcjInfoMng());
}

// Needs no InitLibrary: InitSupportProduct loads and releases the reader within the one call.
boost::shared_ptr<ZJPUBLIB::ISupportInfo> GetSuppInfo()
{
    return boost::shared_ptr<ZJPUBLIB::ISupportInfo>(new StandardItems::CSupportInfoMng());
}
