#pragma once

#include <string>

#include "PrepGJ/GJ_V8.h"

namespace GJBlock {

class CGJItemTemplates;

// The archive functions of the block task. Errors go to the standard output as code and message.
// False for an empty text or one that does not hold a block.
bool DeserializeBlock(const std::string& text, GJ_V8::BlockData& block);
// Without the line feed closing the archive adds.
bool SerializeBlock(std::string& text, const GJ_V8::BlockData& block);

// The block's digest text A: the block without its stored code, its bar, component, folder and
// identical-component lists sorted, as an archive; its digest. The block is left as it was.
bool BlockDigest(GJ_V8::BlockData& block, CString& digest);

// The block id key: the digest of the project id, floor code, type and sub-type folder.
CString BlockIdKey(const CString& projectId, const GJ_V8::BlockInfo& info);

// The check code of the block and template digests: digest of A + "$" + B.
CString CheckCode(const CString& blockDigest, const CString& templateDigest);

}  // namespace GJBlock
