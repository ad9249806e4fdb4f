# Install rules: header, library, CMake package, pkg-config file, man page, licence.
include(CMakePackageConfigHelpers)

set(STR_SLICE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/str_slice)

# Components: Runtime is what a program needs to run, Development what it
# needs to build. Each kind of library has its own export file, so a static
# install beside a shared one (or over it, in the same prefix) adds to the
# package and takes nothing away: str_slice-config.cmake picks between them.
install(TARGETS str_slice EXPORT str_slice-${str_slice_kind}-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
install(EXPORT str_slice-${str_slice_kind}-targets
  NAMESPACE str_slice::
  DESTINATION ${STR_SLICE_CMAKE_DIR} COMPONENT Development)
if(str_slice_static)
  install(TARGETS str_slice_static EXPORT str_slice-static-targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT Development)
  install(EXPORT str_slice-static-targets
    NAMESPACE str_slice::
    DESTINATION ${STR_SLICE_CMAKE_DIR} COMPONENT Development)
endif()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/str_slice-config.cmake.in
  ${PROJECT_BINARY_DIR}/str_slice-config.cmake
  INSTALL_DESTINATION ${STR_SLICE_CMAKE_DIR})
# A new major version changes a signature or a result: only the same major is compatible.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/str_slice-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/str_slice-config.cmake
  ${PROJECT_BINARY_DIR}/str_slice-config-version.cmake
  DESTINATION ${STR_SLICE_CMAKE_DIR} COMPONENT Development)

# The .pc file finds its prefix from where it lies, so `cmake --install --prefix`
# and a moved tree both work; absolute install dirs are taken as they are.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(STR_SLICE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH to_prefix /root/${pc_dir} /root)
  string(REGEX REPLACE "/$" "" to_prefix "${to_prefix}")
  set(STR_SLICE_PC_PREFIX "\${pcfiledir}/${to_prefix}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(STR_SLICE_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(STR_SLICE_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# str_slice.pc links whichever library the linker prefers (the shared one
# where both are installed); str_slice-static.pc names the archive itself, so
# it links the static library wherever both lie.
set(STR_SLICE_PC_NAME str_slice)
set(STR_SLICE_PC_LIBS "-L\${libdir} -lstr_slice")
configure_file(${CMAKE_CURRENT_LIST_DIR}/str_slice.pc.in ${PROJECT_BINARY_DIR}/str_slice.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/str_slice.pc DESTINATION ${pc_dir} COMPONENT Development)
if(str_slice_kind STREQUAL "static")
  set(static_target str_slice)
else()
  set(static_target ${str_slice_static})
endif()
if(static_target)
  set(STR_SLICE_PC_NAME str_slice-static)
  set(STR_SLICE_PC_LIBS "\${libdir}/$<TARGET_FILE_NAME:${static_target}>")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/str_slice.pc.in
    ${PROJECT_BINARY_DIR}/str_slice-static.pc.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/str_slice-static.pc
    INPUT ${PROJECT_BINARY_DIR}/str_slice-static.pc.in)
  install(FILES ${PROJECT_BINARY_DIR}/str_slice-static.pc DESTINATION ${pc_dir}
    COMPONENT Development)
endif()

# One man page a family, str_slice(3), str_span(3), str_head(3) (heads and
# tails) and str_count(3) (counts and validation); every other routine's page
# is a link to its family's, so each exported name has a page.
set(man_pages ${PROJECT_SOURCE_DIR}/man/str_slice.3 ${PROJECT_SOURCE_DIR}/man/str_span.3
  ${PROJECT_SOURCE_DIR}/man/str_head.3 ${PROJECT_SOURCE_DIR}/man/str_count.3)
foreach(name IN LISTS str_slice_exports)
  if(name MATCHES "^str_span")
    set(family str_span)
  elseif(name MATCHES "^str_(head|tail)_")
    set(family str_head)
  elseif(name MATCHES "^str_(count|valid)_")
    set(family str_count)
  else()
    set(family str_slice)
  endif()
  if(NOT name STREQUAL family)
    file(CREATE_LINK ${family}.3 ${PROJECT_BINARY_DIR}/${name}.3 SYMBOLIC)
    list(APPEND man_pages ${PROJECT_BINARY_DIR}/${name}.3)
  endif()
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man3 COMPONENT Development)
# Debian's packages carry the licence as their copyright files instead.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Licence)
