# The rewrite the generated-code scripts share (GsoapLocalNames.cmake, GsoapProxyFaults.cmake): every match of
# PATTERN in the file SOURCE becomes REPLACEMENT (a regular expression's replacement, "\\1" and the like), the
# text PREFIX goes before the file's first line, and a file with no match fails the build, naming WHAT, so that a
# changed generator is not left unnoticed.
function(kvx_gsoap_rewrite source pattern replacement prefix what)
  file(READ ${source} _text)
  string(REGEX MATCHALL "${pattern}" _found "${_text}")
  list(LENGTH _found _count)
  if(_count EQUAL 0)
    message(FATAL_ERROR "${source}: no ${what} found")
  endif()
  string(REGEX REPLACE "${pattern}" "${replacement}" _text "${_text}")
  file(WRITE ${source} "${prefix}${_text}")
endfunction()
