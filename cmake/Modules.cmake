# The .cpp files of <dir>; with RECURSE also those of its subfolders, except a subfolder named
# window or shots (programs of their own).
function(lyrabox_sources out dir recurse)
  if(recurse)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/(window|shots)/")
  else()
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# lyrabox_module(<target> <dir> [RECURSE] [DEPS ...]): a static library of every .cpp in <dir>
# (in its subfolders too with RECURSE). Headers sit beside their sources; includes are rooted at src/.
function(lyrabox_module target dir)
  cmake_parse_arguments(M "RECURSE" "" "DEPS" ${ARGN})
  lyrabox_sources(sources ${dir} "${M_RECURSE}")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# lyrabox_test(<target> <dir> [RECURSE] [DEPS ...]): one GoogleTest binary of every .cpp in <dir>
# (in its subfolders too with RECURSE).
function(lyrabox_test target dir)
  cmake_parse_arguments(T "RECURSE" "" "DEPS" ${ARGN})
  lyrabox_sources(sources ${dir} "${T_RECURSE}")
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE LYRABOX_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# lyrabox_bench(<target> <dir> [DEPS ...]): one Google Benchmark binary of every .cpp in <dir>.
function(lyrabox_bench target dir)
  cmake_parse_arguments(B "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
