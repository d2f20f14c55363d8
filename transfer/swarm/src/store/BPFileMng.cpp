/*
 * Keeps one download's block table as an XML file and turns it into lists of finished and
 * unfinished blocks. A table comes in as bytes through Create or from disk through OpenBPFile, and
 * TakeRoot copies the root's figures into the members. Block changes gather in m_pending and reach
 * the file only in UpdateBreakPoint, which loads it, merges them and saves. A held m_path is what
 * lets the destructor write the downloaded total, so code that gives the file up empties the path.
 */
#include "store/BPFileMng.h"

#include <sys/stat.h>
#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <set>

#include "AutoLock.h"
#include "Log4C.h"
#include "XMLTree.h"
#include "os/Files.h"
#include "os/TextCodec.h"

namespace {
const wchar_t kRoot[] = L"/QVFileBlockInfo";

bool IsHexDigest(const CString& text)
{
    return text.GetLength() == 32 &&
           std::all_of(text.begin(), text.end(), [](wchar_t c) { return std::iswxdigit(c) != 0; });
}
}  // namespace

// Skips leading blanks, takes one sign and stops at the first character that is not a digit:
// "12ab" gives 12, and text without digits gives 0.
long long ParseDecimal64(const CString& text)
{
    constexpr long long kMost = 0x7fffffffffffffffLL;
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
        const int digit = text[i++] - L'0';
        // The limit is tested before multiplying, so the product cannot overflow. With
        // 922337203685477580 read so far, a 7 still fits exactly, while an 8 gives kMost, which
        // further digits leave unchanged.
        value = value > (kMost - digit) / 10 ? kMost : value * 10 + digit;
    }
    return negative ? -value : value;
}

int ParseDecimal(const CString& text)
{
    const long long value = ParseDecimal64(text);
    // Clamped rather than cut to 32 bits: "3000000000" becomes 2147483647, not a negative number.
    return static_cast<int>(std::max<long long>(std::min<long long>(value, 0x7fffffff), -0x7fffffffLL - 1));
}

// Writes the root total only. Block states still in m_pending are lost unless UpdateBreakPoint has
// run before.
CBPFileMng::~CBPFileMng()
{
    if (!os::PathExists(m_path)) return;
    auto tree = Swarm::CreateXMLTree();
    if (!tree->LoadFile(m_path) || !tree->SetCurNodeByAbs(kRoot)) {
        P2SPLog(L"[ERROR]: Load break point file failed('%s')!", m_path);
        return;
    }
    tree->SetAttribute(L"DownloadedSize", CString::Formatted(L"%lld", m_nDownloaded.load()));
    tree->SaveFile(m_path);
}

std::unique_ptr<Swarm::IXMLTree> CBPFileMng::Create(char* buffer, int length, const CString& path)
{
    if (!buffer) {
        P2SPLog(L"[ERROR]: Invalid File Block Info!\n");
        return nullptr;
    }
    // Let go first, so that a creation that fails leaves the destructor no earlier file to write
    // into.
    m_path.Empty();
    FILE* f = std::fopen(os::text::ToUtf8(path).c_str(), "w+b");
    if (!f) {
        delete[] buffer;
        P2SPLog(L"[ERROR]: fopen_s('%s') on CBPFileMng::CreateBPFile() failed!\n", path);
        P2SPLog(L"创建升级文件分块信息文件失败！");
        return nullptr;
    }
    if (length > 0) std::fwrite(buffer, 1, static_cast<size_t>(length), f);
    std::fflush(f);
    std::fclose(f);

    // The table is the bytes just written: parsed from them, not read back.
    auto tree = Swarm::CreateXMLTree();
    const bool loaded = tree->LoadBytes(buffer, std::max(length, 0));
    delete[] buffer;
    if (!loaded) {
        P2SPLog(L"[ERROR]: Load('%s') on CBPFileMng::CreateBPFile() failed!\n", path);
        P2SPLog(L"无效的升级文件分块信息！");
        return nullptr;
    }
    if (!tree->SetCurNodeByAbs(kRoot)) {
        P2SPLog(L"[ERROR]: SetCurNodeByAbs('QVFileBlockInfo') on CBPFileMng::CreateBPFile() failed!\n");
        P2SPLog(L"无效的升级文件分块信息！");
        return nullptr;
    }
    // Progress starts from zero whatever the received bytes say: the total here, then the tag and
    // byte count of each block.
    tree->SetAttribute(L"DownloadedSize", L"0");
    int count = 0;
    tree->GetAllChildCount(count);
    for (int i = 0; i < count; ++i) {
        // EnterChildAt moves the tree's position, so each round has to start from the root again.
        tree->SetCurNodeByAbs(kRoot);
        if (!tree->EnterChildAt(L"BlockItem", i)) continue;
        tree->SetAttribute(L"FinishTag", L"false");
        tree->AddChild(L"DownloadedSize", L"0");
    }
    if (!tree->SaveFile(path)) {
        P2SPLog(L"[ERROR]: Save('%s') on CBPFileMng::CreateBPFile() failed!\n", path);
        P2SPLog(L"创建升级文件分块信息文件失败！");
        return nullptr;
    }
    // Held only now that the reset table is on disk.
    m_path = path;
    return tree;
}

bool CBPFileMng::CreateBPFile(char* buffer, int length, const CString& path)
{
    return Create(buffer, length, path) != nullptr;
}

bool CBPFileMng::CreateAndOpenBPFile(char* buffer, int length, const CString& path)
{
    const auto tree = Create(buffer, length, path);
    if (!tree) return false;
    // Create has already set the path. It is held again only if TakeRoot can read the root, so a
    // refused table is not written to on destruction.
    m_path.Empty();
    return TakeRoot(*tree, path);
}

// Entries in other.m_pending are not carried over, so they have to be saved before this call.
// Clearing the other path keeps its destructor away from the file this manager now holds.
void CBPFileMng::TakeOver(CBPFileMng& other, const CString& path)
{
    m_nDownloaded = other.m_nDownloaded.load();
    m_fileMD5 = other.m_fileMD5;
    m_nBlockSize = other.m_nBlockSize;
    m_nFileSize = other.m_nFileSize;
    m_path = path;
    other.m_path.Empty();
}

bool CBPFileMng::OpenBPFile(const CString& path)
{
    // The manager holds a file, and writes into it when destroyed, only once it has read it: a
    // file it cannot read may be one that its task is still writing (the sharing scan finds
    // every break-point file of the shared folder).
    m_path.Empty();
    if (!os::PathExists(path)) return false;
    auto tree = Swarm::CreateXMLTree();
    if (!tree->LoadFile(path)) {
        P2SPLog(L"[ERROR]: Load break point file %s failed!", path);
        return false;
    }
    return TakeRoot(*tree, path);
}

// The path is taken last, after all four attributes were found; on a failure the figures read
// before it have already changed. A number that cannot be parsed passes here as 0, and
// CheckBlockTable then refuses a block size of 0.
bool CBPFileMng::TakeRoot(Swarm::IXMLTree& tree, const CString& path)
{
    if (!tree.SetCurNodeByAbs(kRoot)) return false;
    CString value;
    if (!tree.GetAttribute(L"DownloadedSize", value)) {
        P2SPLog(L"[ERROR]: Read DownloadedSize failed!");
        return false;
    }
    m_nDownloaded = ParseDecimal64(value);
    if (!tree.GetAttribute(L"FileMD5", value)) {
        P2SPLog(L"[ERROR]: Read FileMD5 failed!");
        return false;
    }
    m_fileMD5 = value;
    if (!tree.GetAttribute(L"BlockSize", value)) {
        P2SPLog(L"[ERROR]: Read BlockSize failed!");
        return false;
    }
    m_nBlockSize = ParseDecimal(value);
    if (!tree.GetAttribute(L"FileSize", value)) {
        P2SPLog(L"[ERROR]: Read FileSize failed!");
        return false;
    }
    m_nFileSize = ParseDecimal64(value);
    m_path = path;
    return true;
}

// Ids within 1 to the count, none seen twice, and as many items as the count together prove that
// each block is listed once. For 3 blocks, ids 1 and 2 alone pass the walk but fail the comparison
// of totals.
bool CBPFileMng::CheckBlockTable()
{
    CString why;
    if (m_nBlockSize <= 0) why = CString::Formatted(L"block size %d", m_nBlockSize);
    else if (m_nFileSize < 0) why = CString::Formatted(L"file size %I64d", m_nFileSize);
    else if (!IsHexDigest(m_fileMD5)) why = L"file digest '" + m_fileMD5 + L"'";
    const int count = GetBlockCount();
    std::set<int> seen;
    int items = 0;
    if (why.IsEmpty() && !WalkBlockItems(L"CheckBlockTable", [&](Swarm::IXMLTree& item) {
            ++items;
            CString id, md5;
            const bool hasId = item.GetChildText(L"BlockId", id);
            const int value = ParseDecimal(id);
            // The walk cannot be broken off, so later items are passed over and the first reason
            // is the one logged.
            if (!why.IsEmpty()) return;
            if (!hasId || value < 1 || value > count) why = L"block id '" + id + L"' out of range";
            else if (!seen.insert(value).second) why = L"block id " + id + L" twice";
            else if (!item.GetChildText(L"BlockMD5", md5) || !IsHexDigest(md5))
                why = L"block " + id + L" without a digest";
        }))
        why = L"no table";
    if (why.IsEmpty() && items != count) why = CString::Formatted(L"%d blocks listed for %d", items, count);
    if (why.IsEmpty()) return true;
    P2SPLog(L"[ERROR]: Invalid block table('%s'): %s!", m_path, why);
    return false;
}

int CBPFileMng::GetBlockCount() const
{
    if (m_nBlockSize <= 0 || m_nFileSize <= 0) return 0;
    // Rounds up so that a partial last block counts: 10 bytes in blocks of 4 give (10 + 3) / 4 =
    // 3.
    return static_cast<int>((m_nFileSize + m_nBlockSize - 1) / m_nBlockSize);
}

// Ids start at 1, and the caller must pass one within the block count, as it is not checked here.
// With 10 bytes in blocks of 4, block 3 has offset 8 and length 10 - 8 = 2.
void CBPFileMng::GetBlockGeometry(int blockId, long long& offset, int& length) const
{
    const int count = GetBlockCount();
    // Widened before multiplying, since offsets in a large file exceed 32 bits.
    offset = static_cast<long long>(m_nBlockSize) * (blockId - 1);
    length = blockId == count ? static_cast<int>(m_nFileSize - static_cast<long long>(m_nBlockSize) * (count - 1))
                              : m_nBlockSize;
}

// Each walk reads the file anew, so it does not see states still in m_pending. What `visit`
// changes stays in the returned tree until the caller saves it.
std::unique_ptr<Swarm::IXMLTree> CBPFileMng::WalkBlockItems(const wchar_t* caller,
                                                            const std::function<void(Swarm::IXMLTree&)>& visit)
{
    auto tree = Swarm::CreateXMLTree();
    if (!tree->LoadFile(m_path)) {
        if (caller) P2SPLog(L"[ERROR]: Load('%s') on CP2SPTakProgress::%s() failed!\n", m_path, caller);
        return nullptr;
    }
    if (!tree->SetCurNodeByAbs(kRoot)) return nullptr;
    int count = 0;
    tree->GetAllChildCount(count);
    for (int i = 0; i < count; ++i) {
        tree->SetCurNodeByAbs(kRoot);
        if (tree->EnterChildAt(L"BlockItem", i)) visit(*tree);
    }
    // Back at the root, so that UpdateBreakPoint can set the root's attribute on the returned
    // tree.
    tree->SetCurNodeByAbs(kRoot);
    return tree;
}

std::list<int> CBPFileMng::GetFinishedBlock()
{
    std::list<int> ids;
    WalkBlockItems(L"GetFinishedBlock", [&ids](Swarm::IXMLTree& item) {
        CString tag, id;
        // A block with a missing or empty tag is not reported as finished.
        if (item.GetAttribute(L"FinishTag", tag) && !tag.IsEmpty() && tag != L"false") {
            item.GetChildText(L"BlockId", id);
            ids.push_back(ParseDecimal(id));
        }
    });
    return ids;
}

std::list<P2SPBlock> CBPFileMng::GetUnfinishedBlock()
{
    std::list<P2SPBlock> blocks;
    long long sum = 0;
    if (!WalkBlockItems(L"GetUnfinishedBlock", [&](Swarm::IXMLTree& item) {
            CString text;
            const int downloaded = item.GetChildText(L"DownloadedSize", text) ? ParseDecimal(text) : 0;
            // Added before finished blocks are passed over, because the total covers them too: a
            // finished block of 4 bytes and an unfinished one with 1 stored give 5.
            sum += downloaded;
            CString tag;
            if (item.GetAttribute(L"FinishTag", tag) && tag == L"true") return;
            P2SPBlock block;
            block.strFileMD5 = m_fileMD5;
            // Emptied before each read, so that a missing element does not leave the previous text
            // to be taken for this one.
            text.Empty();
            item.GetChildText(L"BlockId", text);
            block.nBlockId = ParseDecimal(text);
            GetBlockGeometry(block.nBlockId, block.nOffset, block.nLength);
            text.Empty();
            item.GetChildText(L"BlockMD5", text);
            block.strBlockMD5 = text;
            block.nDownloaded = downloaded;
            blocks.push_back(block);
        }))
        return blocks;
    // The sum over the blocks replaces the root's figure. A failed walk returns earlier and leaves
    // the old total standing.
    m_nDownloaded = sum;
    return blocks;
}

std::list<std::pair<int, CString>> CBPFileMng::GetAllBlocks()
{
    std::list<std::pair<int, CString>> all;
    WalkBlockItems(nullptr, [&all](Swarm::IXMLTree& item) {
        CString id, md5;
        item.GetChildText(L"BlockId", id);
        item.GetChildText(L"BlockMD5", md5);
        all.emplace_back(ParseDecimal(id), md5);
    });
    return all;
}

bool CBPFileMng::DeleteBPFile()
{
    if (std::remove(os::text::ToUtf8(m_path).c_str()) != 0) {
        P2SPLog(L"[ERROR]: DeleteFile('%s') failed!", m_path);
        return false;
    }
    return true;
}

// Changes memory only, until UpdateBreakPoint saves it. Once a block's entry says "true", a lower
// byte count does not take that back; only ResetBlockState does.
int CBPFileMng::SetBlockState(const P2SPBlock& block)
{
    const CString downloaded = CString::Formatted(L"%d", block.nDownloaded);
    auto it = m_pending.find(block.nBlockId);
    if (it == m_pending.end()) {
        m_pending.emplace(block.nBlockId,
                          std::make_pair(CString(block.nDownloaded == block.nLength ? L"true" : L"false"), downloaded));
    } else {
        it->second.second = downloaded;
        if (block.nDownloaded == block.nLength) it->second.first = L"true";
    }
    return 1;
}

void CBPFileMng::ResetBlockState(int blockId) { m_pending[blockId] = std::make_pair(CString(L"false"), CString(L"0")); }

bool CBPFileMng::UpdateBreakPoint()
{
    // The lock's name includes the file digest, so tables of different files do not wait for each
    // other.
    CAutoLock lock(L"UpdateBreakPoint" + m_fileMD5);
    if (!os::PathExists(m_path)) return false;
    auto tree = WalkBlockItems(L"SaveBlockItem", [this](Swarm::IXMLTree& item) {
        CString id;
        item.GetChildText(L"BlockId", id);
        auto it = m_pending.find(ParseDecimal(id));
        // Blocks without a new state keep what the file says. Entries are not removed after a
        // save, so a failed save can be repeated with nothing lost.
        if (it == m_pending.end()) return;
        item.SetAttribute(L"FinishTag", it->second.first);
        // An item made elsewhere without the element simply gains one.
        if (item.EnterChildAt(L"DownloadedSize", 0)) item.RemoveNode();
        item.AddChild(L"DownloadedSize", it->second.second);
    });
    if (!tree) return false;
    tree->SetAttribute(L"DownloadedSize", CString::Formatted(L"%lld", m_nDownloaded.load()));
    return tree->SaveFile(m_path);
}
