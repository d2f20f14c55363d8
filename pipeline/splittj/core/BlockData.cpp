#include "BlockData.h"

#include <utility>

namespace SplitTJ {

bool LoadBlockData(const std::string& text, TJ_V7_1::blockdata& block)
{
    if (text.empty()) return false;
    return TextArchive::LoadFromText(text, block);
}

bool SaveBlockData(TJ_V7_1::blockdata& block, std::string& text)
{
    // The carried code cannot be part of what it is the digest of.
    struct KeepCode {
        CString& code;
        CString kept;
        explicit KeepCode(CString& c) : code(c), kept(std::exchange(c, CString())) {}
        ~KeepCode() { code = std::move(kept); }
    } keep(block.stBlockInfo.strCheckCode);
    text.clear();
    if (TextArchive::SaveToText(block, text)) return true;
    text.clear();
    return false;
}

}  // namespace SplitTJ
