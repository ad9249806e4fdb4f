# Run by cpack on each Debian package's staged tree before it is packed:
# man pages compressed (links too), and beside each copyright file the
# upstream changelog and the Debian one, compressed without a timestamp so the
# packages come out the same each time.
cmake_policy(VERSION 3.25)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(gzip_program gzip REQUIRED)

function(gzip_into from to)
  execute_process(COMMAND ${gzip_program} -9n -c ${from} OUTPUT_FILE ${to} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(GLOB man_pages LIST_DIRECTORIES false ${CPACK_TEMPORARY_DIRECTORY}/*/usr/share/man/man*/*)
foreach(page IN LISTS man_pages)
  if(IS_SYMLINK ${page})
    file(READ_SYMLINK ${page} target)
    file(CREATE_LINK ${target}.gz ${page}.gz SYMBOLIC)
  else()
    gzip_into(${page} ${page}.gz)
  endif()
  file(REMOVE ${page})
endforeach()

file(GLOB copyrights ${CPACK_TEMPORARY_DIRECTORY}/*/usr/share/doc/*/copyright)
foreach(copyright IN LISTS copyrights)
  get_filename_component(doc ${copyright} DIRECTORY)
  get_filename_component(package ${doc} NAME)
  file(READ ${CPACK_STR_SLICE_DEBIAN_CHANGELOG} entry)
  string(REPLACE "str-slice" "${package}" entry "${entry}")
  file(WRITE ${doc}/changelog.Debian "${entry}")
  gzip_into(${doc}/changelog.Debian ${doc}/changelog.Debian.gz)
  file(REMOVE ${doc}/changelog.Debian)
  gzip_into(${CPACK_STR_SLICE_CHANGELOG} ${doc}/changelog.gz)
endforeach()
