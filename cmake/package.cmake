# Packages through CPack's usual targets: `package` writes a .tar.gz of the
# install tree and, for a shared build on a machine with dpkg-deb, Debian's
# pair libstr-slice1 (the shared library) and libstr-slice-dev (everything to
# build against it); `package_source` writes the source tarball of the files
# git tracks.
set(CPACK_PACKAGE_NAME str_slice)
set(CPACK_PACKAGE_VENDOR "the str_slice authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_THREADS 0)
set(CPACK_STRIP_FILES ON)

# Whoever builds the packages signs them: DEBFULLNAME and DEBEMAIL, as Debian's
# own tools read them, give the default; -DSTR_SLICE_MAINTAINER="Name <mail>" sets it.
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
else()
  set(maintainer "str_slice authors <str-slice@example.org>")
endif()
set(STR_SLICE_MAINTAINER "${maintainer}" CACHE STRING
    "The Maintainer field of the Debian packages (default: DEBFULLNAME <DEBEMAIL>)")
if(STR_SLICE_MAINTAINER MATCHES "@example\\.org>$")
  message(STATUS "str_slice packages: the maintainer is the placeholder '${STR_SLICE_MAINTAINER}'; "
    "set DEBFULLNAME and DEBEMAIL, or -DSTR_SLICE_MAINTAINER=\"Name <mail>\", to sign them")
endif()
set(CPACK_PACKAGE_CONTACT "${STR_SLICE_MAINTAINER}")

set(CPACK_GENERATOR TGZ)
find_program(STR_SLICE_DPKG_DEB dpkg-deb)
if(NOT str_slice_type STREQUAL "SHARED_LIBRARY")
  set(STR_SLICE_NO_DEB_REASON "a static build: the Debian packages need -DBUILD_SHARED_LIBS=ON")
elseif(NOT STR_SLICE_DPKG_DEB)
  set(STR_SLICE_NO_DEB_REASON "no dpkg-deb on this machine (not Debian)")
else()
  set(STR_SLICE_NO_DEB_REASON "")
  list(APPEND CPACK_GENERATOR DEB)
endif()
if(STR_SLICE_NO_DEB_REASON)
  message(STATUS "str_slice packages: the .tar.gz alone, no .deb: ${STR_SLICE_NO_DEB_REASON}")
endif()
# Read again by cpack itself, so that `package` says it too.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack-project-config.cmake.in
  ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

# Debian: one package per component, named after the SONAME.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Runtime Development)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(deb_runtime libstr-slice${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${deb_runtime})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# ldconfig runs from a dpkg trigger, as Debian asks; the postinst and postrm
# that CPack writes to call it are taken out again once the package is built.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/triggers)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-drop-ldconfig-scripts.cmake)
# The synopsis is the project's summary, begun in lower case as Debian writes it.
string(SUBSTRING "${PROJECT_DESCRIPTION}" 0 1 first)
string(SUBSTRING "${PROJECT_DESCRIPTION}" 1 -1 rest)
string(TOLOWER "${first}" first)
set(deb_synopsis "${first}${rest}")
set(deb_about "str_slice slices C strings and buffers by bytes, by UTF-8 code points or
by grapheme clusters (the characters a reader sees, as Unicode ${STR_SLICE_UNICODE_VERSION}
defines them), as a fresh copy, as a span of offsets or, from C++17, as a
std::string_view. Indexes may count back from the end; every request out of
range, empty, cutting a character or meeting ill-formed UTF-8 gives NULL
instead of being clamped, and a call reads only what its slice needs.
")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "${deb_synopsis} (shared library)
${deb_about}
This package holds the shared library.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libstr-slice-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${deb_runtime} (= ${deb_version})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "${deb_synopsis} (development files)
${deb_about}
This package holds the C and C++ headers, the static library, the CMake
package, the pkg-config files and the man pages.")

# The Debian changelog entry, dated as the release is in CHANGELOG.md.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_line REGEX "^## ${PROJECT_VERSION} - ")
string(REGEX REPLACE "^## [^ ]+ - ([0-9-]+).*" "\\1" release_date "${release_line}")
set(deb_date "")
if(release_date)
  execute_process(COMMAND date -u -R -d "${release_date} 00:00:00"
    OUTPUT_VARIABLE deb_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT deb_date)
  string(TIMESTAMP deb_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.in ${PROJECT_BINARY_DIR}/changelog.Debian @ONLY)
set(CPACK_STR_SLICE_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.Debian)
set(CPACK_STR_SLICE_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

# Each Debian package carries the licence where Debian looks for it; a plain
# install has LICENSE under its docdir instead.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "\n$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " license " ${license}")
set(STR_SLICE_LICENSE_TEXT "${license}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian-copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${deb_runtime} COMPONENT Runtime EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_BINARY_DIR}/copyright
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libstr-slice-dev COMPONENT Development
  EXCLUDE_FROM_ALL)

# The source tarball: the tree as git tracks it, pruned at packing time.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build/")
set(CPACK_SOURCE_INSTALLED_DIRECTORIES "${PROJECT_SOURCE_DIR};/")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/prune-untracked.cmake
  ${CMAKE_CURRENT_LIST_DIR}/deb-tidy.cmake)

include(CPack)
