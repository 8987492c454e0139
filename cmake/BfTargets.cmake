# One static library per subsystem folder: every .cpp directly in the folder
# (and in the listed sub-folders) is part of it.
function(bf_add_library name)
  cmake_parse_arguments(ARG "" "" "SUBDIRS;DEPS" ${ARGN})
  set(patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE bf_warnings)
  else()
    # A folder whose code is headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test executable per tests/<subsystem>/<name>_test.cpp, so that suites
# build and run in parallel. NEEDS: targets built before the suites run
# (the program a suite starts).
#
# Suites that run threads of their own carry the ctest label "threads":
# those named in BF_THREADED_SUITES, as "<subsystem>/<name>" or a whole
# "<subsystem>". The ThreadSanitizer build builds and runs only them.
function(bf_add_tests subsystem)
  cmake_parse_arguments(ARG "" "TIMEOUT" "DEPS;NEEDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${subsystem}/*_test.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "_test$" "" suite ${stem})
    set(threaded OFF)
    if(subsystem IN_LIST BF_THREADED_SUITES OR "${subsystem}/${suite}" IN_LIST BF_THREADED_SUITES)
      set(threaded ON)
    endif()
    if(BF_TSAN AND NOT threaded)
      continue()
    endif()
    set(target test_${subsystem}_${stem})
    add_executable(${target} ${src} ${PROJECT_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)
    target_link_libraries(${target} PRIVATE ${ARG_DEPS} bf_testsupport GTest::gtest GTest::gmock GTest::gtest_main bf_warnings)
    if(ARG_NEEDS)
      add_dependencies(${target} ${ARG_NEEDS})
    endif()
    set(properties ENVIRONMENT "BF_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
    if(threaded)
      list(APPEND properties LABELS threads)
    endif()
    if(ARG_TIMEOUT)
      list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  endforeach()
endfunction()
