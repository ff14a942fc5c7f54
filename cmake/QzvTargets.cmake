# Shared settings for every project target: warnings, and one include
# directory per library so that a target sees only what it links.

function(qzv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                           -Wnon-virtual-dtor -Wcast-align)
  if(QZV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QZV_NO_RESTRICT_WARNING)
    # GCC 12 at -O3 reports overlaps inside std::string that cannot happen
    # (GCC bug 105329).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# qzv_library(NAME SOURCES... [DEPENDS lib...])
# Builds src/NAME as the static library qzv_NAME with its public headers in
# src/NAME/include (included as "NAME/header.h").
function(qzv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(qzv_${name} STATIC ${ARG_SOURCES})
  add_library(qzv::${name} ALIAS qzv_${name})
  target_include_directories(qzv_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(qzv_${name} PUBLIC ${ARG_DEPENDS})
  qzv_warnings(qzv_${name})
endfunction()

# qzv_test(NAME LABEL SOURCES... DEPENDS lib...)
function(qzv_test name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  qzv_warnings(${name})
  if(CMAKE_CROSSCOMPILING)
    # One test per program: listing the cases would start the emulator at
    # build time.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(${name} PROPERTIES LABELS ${label})
  else()
    gtest_discover_tests(${name} PROPERTIES LABELS ${label}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                         DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
