# Installs the build into a fresh prefix and checks what the desktop needs from it: the program,
# its desktop entry (valid, declaring the .vz type), the type's shared-mime-info file (accepted
# by update-mime-database), both icons, the bash completion of every program and every manual page of man/
# (formatted by groff without a warning), and that pelmo's page describes every option its
# --help lists. Run as: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -P it.
set(prefix ${BUILD_DIR}/install-check)

file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()

set(wanted
  bin/pelmo
  share/applications/pelmo.desktop
  share/icons/hicolor/32x32/apps/pelmo.xpm
  share/icons/hicolor/scalable/apps/pelmo.svg
  share/mime/packages/pelmo.xml)
foreach(program pelmo datasift vzwav vztape vzbasic z80-cpm)
  list(APPEND wanted share/bash-completion/completions/${program})
endforeach()
file(GLOB man_pages ${SOURCE_DIR}/man/*.1)
foreach(page ${man_pages})
  get_filename_component(name ${page} NAME)
  list(APPEND wanted share/man/man1/${name})
endforeach()
foreach(file ${wanted})
  if(NOT EXISTS ${prefix}/${file})
    message(SEND_ERROR "not installed: ${file}")
  endif()
endforeach()

file(STRINGS ${prefix}/share/applications/pelmo.desktop mime_line REGEX "^MimeType=")
if(NOT mime_line MATCHES "^MimeType=application/x-vz-program")
  message(SEND_ERROR "the desktop entry does not declare the .vz type: '${mime_line}'")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/pelmo.desktop
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "")
    message(SEND_ERROR "desktop-file-validate: ${output}")
  endif()
else()
  message(STATUS "desktop-file-validate not found (Debian desktop-file-utils): the entry was not validated")
endif()

find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
  execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${prefix}/share/mime
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(STRINGS ${prefix}/share/mime/globs2 globs REGEX "application/x-vz-program")
  if(NOT status EQUAL 0 OR NOT globs MATCHES ":application/x-vz-program:\\*\\.vz")
    message(SEND_ERROR "update-mime-database did not take the .vz type: ${output} ${globs}")
  endif()
else()
  message(STATUS "update-mime-database not found (Debian shared-mime-info): the type was not checked")
endif()

find_program(GROFF groff)
if(GROFF)
  foreach(page ${man_pages})
    execute_process(COMMAND ${GROFF} -man -ww -z ${page} RESULT_VARIABLE status ERROR_VARIABLE warnings)
    if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
      message(SEND_ERROR "${page}: ${warnings}")
    endif()
  endforeach()
else()
  message(STATUS "groff not found (Debian groff-base): the manual pages were not formatted")
endif()

# Every option pelmo --help lists is in its manual page (where a dash is written "\-").
execute_process(COMMAND ${prefix}/bin/pelmo --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
file(READ ${SOURCE_DIR}/man/pelmo.1 manual)
string(REPLACE "\\-" "-" manual "${manual}")
string(REGEX MATCHALL "\n  --[a-z-]+" options "${help}")
if(NOT status EQUAL 0 OR options STREQUAL "")
  message(SEND_ERROR "pelmo --help listed no options")
endif()
foreach(option ${options})
  string(STRIP "${option}" option)
  string(FIND "${manual}" "${option}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "man/pelmo.1 does not describe ${option}, which pelmo --help lists")
  endif()
endforeach()
file(REMOVE_RECURSE ${prefix})
