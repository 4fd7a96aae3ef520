# The Debian changelog, made from NEWS: one entry per "Version X (YYYY-MM-DD)"
# block, its indented lines as they stand, newest first.
#   velvisDebianChangelog(NEWS_FILE OUTPUT_FILE MAINTAINER)
function(velvisDebianChangelog news_file output_file maintainer)
  file(READ ${news_file} news)
  # Semicolons would split the entries as CMake lists.
  string(REPLACE ";" "<semicolon>" news "${news}")
  string(REGEX MATCHALL "Version [0-9.]+ \\([0-9-]+\\)\n\n(  [^\n]*\n)+" entries "${news}")
  set(changelog "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH "^Version ([0-9.]+) \\(([0-9-]+)\\)\n\n(.*)$" header "${entry}")
    set(version ${CMAKE_MATCH_1})
    set(day ${CMAKE_MATCH_2})
    set(items "${CMAKE_MATCH_3}")
    if(NOT changelog AND NOT version STREQUAL PROJECT_VERSION)
      message(FATAL_ERROR "NEWS begins with version ${version}; add an entry for ${PROJECT_VERSION}")
    endif()
    # Debian wants the date as RFC 5322 gives it, weekday included.
    execute_process(COMMAND date -u -R -d "${day}" OUTPUT_VARIABLE date
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND changelog "velvis (${version}) unstable; urgency=medium\n\n${items}\n"
                            " -- ${maintainer}  ${date}\n\n")
  endforeach()
  if(NOT changelog)
    message(FATAL_ERROR "${news_file} has no \"Version X (YYYY-MM-DD)\" entries")
  endif()
  string(REPLACE "<semicolon>" ";" changelog "${changelog}")
  string(STRIP "${changelog}" changelog)
  file(WRITE ${output_file} "${changelog}\n")
endfunction()
