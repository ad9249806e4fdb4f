# Run by cpack on the staged source tree before it is packed: where the source
# folder is a git work tree, only the files git tracks stay. An unpacked source
# tarball has no git and nothing else in it, so it is packed as it stands.
cmake_policy(VERSION 3.25)
if(NOT CPACK_INSTALLED_DIRECTORIES)
  return()  # a binary package
endif()
list(GET CPACK_INSTALLED_DIRECTORIES 0 source_dir)
find_program(git_program git)
if(git_program)
  execute_process(COMMAND ${git_program} -C ${source_dir} ls-files
    OUTPUT_VARIABLE tracked RESULT_VARIABLE status ERROR_QUIET)
endif()
if(NOT git_program OR NOT status EQUAL 0)
  return()
endif()
string(REPLACE "\n" ";" tracked "${tracked}")
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE ${CPACK_TEMPORARY_DIRECTORY}
  ${CPACK_TEMPORARY_DIRECTORY}/*)
foreach(file IN LISTS staged)
  if(NOT file IN_LIST tracked)
    file(REMOVE ${CPACK_TEMPORARY_DIRECTORY}/${file})
  endif()
endforeach()
