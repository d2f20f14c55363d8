#pragma once

#include <string>

#include "PrepTJ/TJ_V7_1.h"

namespace SplitTJ {

// Reads a block file's text. False for an empty text and for any text that is not a whole block
// (the archive's code and message go to the standard output); `block` is then not to be used.
bool LoadBlockData(const std::string& text, TJ_V7_1::blockdata& block);

// Writes the block as an archive text (no final line feed) with the check code it carries blanked,
// and gives the code back afterwards, also on failure. False with an empty `text` on an archive error.
bool SaveBlockData(TJ_V7_1::blockdata& block, std::string& text);

}  // namespace SplitTJ
