# Crypto++ as the libraries of ours that use it link it: Debian's static archive (libcrypto++-dev ships
# it, built as position-independent code), taken member by member into each library that calls it, with
# its symbols kept inside that library (--exclude-libs). The shared libcrypto++ exports every symbol it
# has, and each process that mapped it (every one of ours, through PlatformOS) spent its start on about
# 30,000 symbol relocations of code it mostly never calls. Link Cryptopp::Static PRIVATE.
# A library that links it drops the archive's sections it never reaches (--gc-sections; the archive
# has a section per function and per table): the members a call takes bring the virtual tables of every
# class they define, 150 KB a library that the loader adjusts at each start, page by page, where an MD5
# digest reaches 30 KB of them (docs/ARCHITECTURE-NOTES.md). Programs are left alone: what they mark
# used for others to read (the version marker) is kept by no reference.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KVX_CRYPTOPP_PC REQUIRED libcrypto++)
find_library(KVX_CRYPTOPP_ARCHIVE NAMES libcrypto++.a libcryptopp.a HINTS ${KVX_CRYPTOPP_PC_LIBRARY_DIRS} REQUIRED
             NO_CACHE)
get_filename_component(_kvx_cryptopp_archive_name ${KVX_CRYPTOPP_ARCHIVE} NAME)
add_library(Cryptopp::Static STATIC IMPORTED GLOBAL)
set_target_properties(Cryptopp::Static PROPERTIES
  IMPORTED_LOCATION ${KVX_CRYPTOPP_ARCHIVE}
  INTERFACE_INCLUDE_DIRECTORIES "${KVX_CRYPTOPP_PC_INCLUDE_DIRS}"
  INTERFACE_COMPILE_OPTIONS "${KVX_CRYPTOPP_PC_CFLAGS_OTHER}"
  INTERFACE_LINK_LIBRARIES Threads::Threads
  INTERFACE_LINK_OPTIONS "LINKER:--exclude-libs,${_kvx_cryptopp_archive_name};$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>:LINKER:--gc-sections>;$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>:LINKER:--gc-sections>")
