# Compiler and linker options by what the toolchain accepts: each is probed
# once here, and where one is missing the build goes on without it, saying in
# one line what is lost. Everything is scoped to this directory and below.
include(CheckCompilerFlag)
include(CheckLinkerFlag)

function(str_slice_lost what)
  message(STATUS "str_slice: ${what}")
endfunction()

# Warnings, by compiler family.
if(MSVC)
  # The cluster walk's state machine is built at compile time, past MSVC's
  # default count of constexpr steps.
  add_compile_options(/W4 $<$<COMPILE_LANGUAGE:CXX>:/constexpr:steps10000000>)
  if(STR_SLICE_WERROR)
    add_compile_options(/WX)
  endif()
else()
  add_compile_options(-Wall -Wextra -Wpedantic)
  if(STR_SLICE_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

# Built files must not depend on where the checkout or the build lives.
set(prefix_maps
  "${PROJECT_SOURCE_DIR}/=" "${PROJECT_BINARY_DIR}/=")
check_compiler_flag(C "-ffile-prefix-map=/a=b" STR_SLICE_C_FILE_PREFIX_MAP)
check_compiler_flag(CXX "-ffile-prefix-map=/a=b" STR_SLICE_CXX_FILE_PREFIX_MAP)
check_compiler_flag(CXX "-fmacro-prefix-map=/a=b" STR_SLICE_CXX_MACRO_PREFIX_MAP)
check_compiler_flag(CXX "-fdebug-prefix-map=/a=b" STR_SLICE_CXX_DEBUG_PREFIX_MAP)
foreach(map IN LISTS prefix_maps)
  if(STR_SLICE_C_FILE_PREFIX_MAP AND STR_SLICE_CXX_FILE_PREFIX_MAP)
    add_compile_options("-ffile-prefix-map=${map}")
  elseif(STR_SLICE_CXX_MACRO_PREFIX_MAP AND STR_SLICE_CXX_DEBUG_PREFIX_MAP)
    add_compile_options("-fmacro-prefix-map=${map}" "-fdebug-prefix-map=${map}")
  endif()
endforeach()
if(NOT (STR_SLICE_C_FILE_PREFIX_MAP AND STR_SLICE_CXX_FILE_PREFIX_MAP) AND
   NOT (STR_SLICE_CXX_MACRO_PREFIX_MAP AND STR_SLICE_CXX_DEBUG_PREFIX_MAP))
  str_slice_lost("the compiler takes no prefix map: built files may name the checkout folder")
endif()

# C++ inside, C outside: no exceptions or RTTI, and C++ runtime libraries kept
# only if something uses them (nothing does).
check_compiler_flag(CXX "-fno-exceptions" STR_SLICE_CXX_NO_EXCEPTIONS)
check_compiler_flag(CXX "-fno-rtti" STR_SLICE_CXX_NO_RTTI)
set(STR_SLICE_PLAIN_C_COMPILE_OPTIONS "")
if(STR_SLICE_CXX_NO_EXCEPTIONS AND STR_SLICE_CXX_NO_RTTI)
  set(STR_SLICE_PLAIN_C_COMPILE_OPTIONS -fno-exceptions -fno-rtti)
elseif(MSVC)
  set(STR_SLICE_PLAIN_C_COMPILE_OPTIONS /GR-)
else()
  str_slice_lost("the compiler keeps exceptions and RTTI on")
endif()
check_linker_flag(C "-Wl,--as-needed" STR_SLICE_LINKER_AS_NEEDED)
check_linker_flag(C "-Wl,-dead_strip_dylibs" STR_SLICE_LINKER_DEAD_STRIP_DYLIBS)
set(STR_SLICE_PLAIN_C_LINK_OPTIONS "")
if(STR_SLICE_LINKER_AS_NEEDED)
  set(STR_SLICE_PLAIN_C_LINK_OPTIONS -Wl,--as-needed)
elseif(STR_SLICE_LINKER_DEAD_STRIP_DYLIBS)
  set(STR_SLICE_PLAIN_C_LINK_OPTIONS -Wl,-dead_strip_dylibs)
elseif(NOT WIN32)
  str_slice_lost("the linker drops no unused library: programs may need the C++ runtime")
endif()

# The exports, from str_slice.exports, in each linker's own form.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/str_slice.exports str_slice_exports REGEX "^[A-Za-z_]")
set(version_script "/* Made from str_slice.exports. */\n{\n  global:\n")
set(def_file "; Made from str_slice.exports.\nEXPORTS\n")
set(apple_list "")
foreach(name IN LISTS str_slice_exports)
  string(APPEND version_script "    ${name};\n")
  string(APPEND def_file "  ${name}\n")
  string(APPEND apple_list "_${name}\n")
endforeach()
string(APPEND version_script "  local:\n    *;\n};\n")
set(STR_SLICE_VERSION_SCRIPT ${PROJECT_BINARY_DIR}/str_slice.map)
set(STR_SLICE_DEF_FILE ${PROJECT_BINARY_DIR}/str_slice.def)
set(STR_SLICE_APPLE_EXPORTS ${PROJECT_BINARY_DIR}/str_slice.exp)
file(CONFIGURE OUTPUT ${STR_SLICE_VERSION_SCRIPT} CONTENT "${version_script}")
file(CONFIGURE OUTPUT ${STR_SLICE_DEF_FILE} CONTENT "${def_file}")
file(CONFIGURE OUTPUT ${STR_SLICE_APPLE_EXPORTS} CONTENT "${apple_list}")
# Probed with lists that name nothing, so that no linker minds the names missing.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/probe.map CONTENT "{\n  local:\n    *;\n};\n")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/probe.exp CONTENT "")
if(NOT WIN32)
  check_linker_flag(C "-Wl,--version-script=${PROJECT_BINARY_DIR}/probe.map"
    STR_SLICE_LINKER_VERSION_SCRIPT)
  if(NOT STR_SLICE_LINKER_VERSION_SCRIPT)
    check_linker_flag(C "-Wl,-exported_symbols_list,${PROJECT_BINARY_DIR}/probe.exp"
      STR_SLICE_LINKER_EXPORTED_SYMBOLS_LIST)
  endif()
endif()

# The shared library `target` exports the names in str_slice.exports alone.
function(str_slice_limit_exports target)
  if(WIN32)
    target_sources(${target} PRIVATE ${STR_SLICE_DEF_FILE})
  elseif(STR_SLICE_LINKER_VERSION_SCRIPT)
    target_link_options(${target} PRIVATE "-Wl,--version-script=${STR_SLICE_VERSION_SCRIPT}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${STR_SLICE_VERSION_SCRIPT})
  elseif(STR_SLICE_LINKER_EXPORTED_SYMBOLS_LIST)
    target_link_options(${target} PRIVATE "-Wl,-exported_symbols_list,${STR_SLICE_APPLE_EXPORTS}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${STR_SLICE_APPLE_EXPORTS})
  else()
    str_slice_lost("the linker takes no version script: every symbol is exported")
  endif()
endfunction()
