# Run by CPack on the staged files before it packs them, as Debian's
# dh_strip and dh_compress would: every program loses its symbols and the
# sections no Debian binary ships (.comment, .note), and the manual pages
# and the changelog are compressed with gzip -9n.

file(GLOB_RECURSE STAGED LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS STAGED)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_MARVOLT_STRIP}" --remove-section=.comment
                            --remove-section=.note "${file}" COMMAND_ERROR_IS_FATAL ANY)
  elseif(file MATCHES "/share/man/man[1-9]/[^/]+$|/share/doc/[^/]+/changelog$")
    execute_process(COMMAND gzip -9n "${file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
