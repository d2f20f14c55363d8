#pragma once

namespace TextArchive {

// The archive library version that the files, pipes and messages of this system carry in their
// header. Readers accept it and every lower version.
constexpr unsigned int kArchiveVersion = 9;

}  // namespace TextArchive
