# One module folder = one target plus the GoogleTest files in its tests/ folder.
#
# velquor_module_tests(<target> [NAME <test executable>] [LIBS <extra libraries>] [ENV <VAR=value>...])
# builds tests/*.cpp into <target>_tests, links the target and the shared test main, and
# registers every test case with CTest. Tests run with HOME and the XDG folders in a private
# folder, and the first computer-wide data folder there too (tests may run as root), so nothing
# touches the user's or the system's files; the test main gives each test process its own.
function(velquor_module_tests target)
  if(NOT VELQUOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME" "LIBS;ENV" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  set(test_target ${target}_tests)
  if(ARG_NAME)
    set(test_target ${ARG_NAME})
  endif()
  add_executable(${test_target} ${test_sources})
  target_link_libraries(${test_target} PRIVATE ${target} VelquorTestMain GTest::gtest GTest::gmock ${ARG_LIBS})
  target_compile_definitions(${test_target} PRIVATE
    VELQUOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  set(test_home ${CMAKE_BINARY_DIR}/test-home/${test_target})
  gtest_discover_tests(${test_target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "HOME=${test_home};XDG_CONFIG_HOME=${test_home}/.config;XDG_DATA_HOME=${test_home}/.local/share;XDG_STATE_HOME=${test_home}/.local/state;XDG_CACHE_HOME=${test_home}/.cache;XDG_RUNTIME_DIR=${test_home}/run;XDG_DATA_DIRS=${test_home}/system-data:/usr/local/share:/usr/share;QT_QPA_PLATFORM=offscreen;VELQUOR_PACING=0.01;${ARG_ENV}")
  file(MAKE_DIRECTORY ${test_home}/run)
  file(CHMOD ${test_home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
