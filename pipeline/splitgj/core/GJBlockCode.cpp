#include "GJBlockCode.h"

#include <algorithm>
#include <cstdio>

#include "BlockOutput/BlockOutput.h"
#include "Utilities/Tools.h"

namespace GJBlock {

namespace {
void PrintError(const TextArchive::ArchiveError& error) { std::printf("%d\n%s\n", error.code, error.message.c_str()); }
}  // namespace

bool DeserializeBlock(const std::string& text, GJ_V8::BlockData& block)
{
    if (text.empty()) return false;
    TextArchive::ArchiveError error;
    if (TextArchive::LoadFromText(text, block, &error)) return true;
    PrintError(error);
    return false;
}

bool SerializeBlock(std::string& text, const GJ_V8::BlockData& block)
{
    TextArchive::ArchiveError error;
    if (TextArchive::SaveToText(block, text, &error)) return true;
    PrintError(error);
    return false;
}

bool BlockDigest(GJ_V8::BlockData& block, CString& digest)
{
    const CString stored = block.info.checkCode;
    block.info.checkCode.Empty();
    GJ_V8::BlockData copy = block;
    block.info.checkCode = stored;
    std::sort(copy.bars.begin(), copy.bars.end());
    std::sort(copy.components.begin(), copy.components.end());
    std::sort(copy.folders.begin(), copy.folders.end());
    std::sort(copy.sameData.begin(), copy.sameData.end());
    std::string text;
    if (!SerializeBlock(text, copy)) return false;
    digest = KVX_TOOLS::GetStrMd5Code(text);
    return true;
}

CString BlockIdKey(const CString& projectId, const GJ_V8::BlockInfo& info)
{
    return BlockText::MakeFieldsKey({projectId, info.floorCode, info.typeFolder, info.subTypeFolder});
}

CString CheckCode(const CString& blockDigest, const CString& templateDigest)
{
    return KVX_TOOLS::GetStrMd5Code(blockDigest + L"$" + templateDigest);
}

}  // namespace GJBlock
