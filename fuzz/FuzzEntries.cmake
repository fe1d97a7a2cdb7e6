# SPDX-License-Identifier: GPL-3.0-or-later
# The library of fuzzed entries (fuzz/FuzzEntries.h) and the readers they
# reach outside the store, built from their sources with Qt Core only: the
# fuzz build and the regression test use the same code and need no GUI.
find_package(Qt6 REQUIRED COMPONENTS Core)

function(kestrelle_add_fuzz_entries name)
  file(GLOB cli_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/cli/*.cpp ${PROJECT_SOURCE_DIR}/src/cli/commands/*.cpp)
  list(REMOVE_ITEM cli_sources ${PROJECT_SOURCE_DIR}/src/cli/main.cpp)
  add_library(${name} STATIC
      ${PROJECT_SOURCE_DIR}/fuzz/FuzzProfile.cpp
      ${PROJECT_SOURCE_DIR}/fuzz/FuzzStoreReaders.cpp
      ${PROJECT_SOURCE_DIR}/fuzz/FuzzQtReaders.cpp
      ${PROJECT_SOURCE_DIR}/fuzz/FuzzCliArgs.cpp
      ${PROJECT_SOURCE_DIR}/src/app/TipReader.cpp
      ${PROJECT_SOURCE_DIR}/src/platform/InstanceMessage.cpp
      ${PROJECT_SOURCE_DIR}/src/doc/FindHistoryValues.cpp
      ${PROJECT_SOURCE_DIR}/src/platform/UserStore.cpp
      ${cli_sources})
  # The tool's analyze command rates passwords with zxcvbn.
  find_path(ZXCVBN_INCLUDE_DIR zxcvbn.h REQUIRED)
  find_library(ZXCVBN_LIBRARY zxcvbn REQUIRED)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/fuzz ${PROJECT_SOURCE_DIR}/src ${ZXCVBN_INCLUDE_DIR})
  # clip serves the X11 clipboard through xcb.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FUZZ_XCB REQUIRED IMPORTED_TARGET xcb)
  target_link_libraries(${name} PUBLIC kestrelle_store Qt6::Core ${ZXCVBN_LIBRARY} PkgConfig::FUZZ_XCB)
endfunction()
