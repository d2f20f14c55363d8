# Copies the launcher's programs and the build's libraries they need (linked or loaded by name) into
# SHELL_DIR, and seeds the launcher's shipped files. Libraries outside BIN_DIR are the system's.
file(MAKE_DIRECTORY ${SHELL_DIR})
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES ${PROGRAMS}
  LIBRARIES ${LOADED}
  RESOLVED_DEPENDENCIES_VAR _resolved
  UNRESOLVED_DEPENDENCIES_VAR _unresolved
  DIRECTORIES ${BIN_DIR}
  POST_INCLUDE_REGEXES "^${BIN_DIR}/"
  POST_EXCLUDE_REGEXES ".*")
foreach(_file IN LISTS PROGRAMS LOADED _resolved)
  file(COPY ${_file} DESTINATION ${SHELL_DIR} FOLLOW_SYMLINK_CHAIN)
endforeach()

# Shipped files the build owns: replaced by each build.
file(COPY ${SEED_DIR}/System DESTINATION ${SHELL_DIR})
if(EXISTS ${SEED_DIR}/skin)
  file(COPY ${SEED_DIR}/skin DESTINATION ${SHELL_DIR})
endif()
# Settings a user or a test may have changed: written only when missing.
foreach(_seed shconfig/shellversion.ini shconfig/shellcfg.ini shconfig/userloginfo.xml live_qx.conf)
  if(NOT EXISTS ${SHELL_DIR}/${_seed})
    get_filename_component(_folder ${SHELL_DIR}/${_seed} DIRECTORY)
    file(COPY ${SEED_DIR}/${_seed} DESTINATION ${_folder})
  endif()
endforeach()
