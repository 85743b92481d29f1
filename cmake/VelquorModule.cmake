# The build's short folder in /tmp, for the sockets and the other users' folders of the tests
# (TestFolder's short place): one per build folder, so runs in other build folders keep theirs.
string(SHA1 velquor_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${velquor_build_hash}" 0 8 velquor_build_hash)
# In the cache for scripts/test, which checks that the run leaves none.
set(VELQUOR_TEST_SHORT_ROOT "/tmp/velquor-test-${velquor_build_hash}" CACHE INTERNAL "")

# The X server of the test executables that run under xvfb-run (their CROSSCOMPILING_EMULATOR,
# followed by xvfb-run's arguments): its Xauthority folder goes to the build's test home, not to
# /tmp, where a run killed on its timeout would leave it.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home)
set(VELQUOR_XVFB_RUN "env;TMPDIR=${CMAKE_BINARY_DIR}/test-home;xvfb-run")

# gtest_discover_tests for every test executable: its tests need the short folder's cleanup
# (TestFolders.ShortFolderIsEmpty), which ctest runs after them, also after a test that timed out.
function(velquor_discover_tests target)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  gtest_discover_tests(${target} ${ARG_UNPARSED_ARGUMENTS}
    PROPERTIES FIXTURES_REQUIRED VelquorShortFolder ${ARG_PROPERTIES})
endfunction()

# One stage of a road as a folder: a static library of the folder's sources and forms (moc, uic and
# rcc on), with the folder and its forms' generated headers public, linked to the libraries given.
#
# velquor_folder_library(<target> <libraries>...)
function(velquor_folder_library target)
  file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  add_library(${target} STATIC ${folder_sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/include)
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# One module folder = one target plus the GoogleTest files in its tests/ folder.
#
# velquor_module_tests(<target> [NAME <test executable>] [DIR <tests folder>] [LIBS <extra libraries>] [ENV <VAR=value>...])
# builds tests/*.cpp into <target>_tests, links the target and the shared test main, and
# registers every test case with CTest. The test main gives each test process HOME and the XDG
# folders of its own under <build>/test-home, and the first computer-wide data folder there too
# (tests may run as root), so nothing touches the user's or the system's files, and puts the device
# framework on its in-process hub instead of the daemon's port. ENV entries are set in every test process.
function(velquor_module_tests target)
  if(NOT VELQUOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "NAME;DIR" "LIBS;ENV" ${ARGN})
  # DIR: a second target of the same folder keeps its tests in a folder of their own.
  if(NOT ARG_DIR)
    set(ARG_DIR tests)
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  if(NOT test_sources)
    return()
  endif()
  set(test_target ${target}_tests)
  if(ARG_NAME)
    set(test_target ${ARG_NAME})
  endif()
  add_executable(${test_target} ${test_sources})
  target_link_libraries(${test_target} PRIVATE ${target} VelquorTestMain GTest::gtest GTest::gmock ${ARG_LIBS})
  # Header-only helpers every module's tests may use (the log-file watch).
  target_include_directories(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/testsupport)
  target_compile_definitions(${test_target} PRIVATE
    VELQUOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/data")
  # The environment travels in a file beside the executable, read by the test main: ctest's
  # ENVIRONMENT property does not survive gtest_discover_tests as a list.
  set(test_env "VELQUOR_TEST_HOME_BASE=${CMAKE_BINARY_DIR}/test-home/${test_target}\nQT_QPA_PLATFORM=offscreen\nVELQUOR_PACING=0.01\nZV_DEVICE_TRANSPORT=hub\n")
  foreach(entry IN LISTS ARG_ENV)
    string(APPEND test_env "${entry}\n")
  endforeach()
  file(GENERATE OUTPUT $<TARGET_FILE:${test_target}>.env CONTENT "${test_env}")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/${test_target})
  velquor_discover_tests(${test_target} DISCOVERY_TIMEOUT 60)
endfunction()

# The program asks Qt for plug-ins in its own "plugins" folder only (program_main): each folder of
# an executable that runs program_main gets one, with a link to each of Qt's plug-in kinds (image
# formats, print support, platforms ...), so TIFF images and the printer list work as installed.
function(velquor_program_plugins folder)
  if(NOT VELQUOR_QT_PLUGINS)
    find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
    get_target_property(qmake Qt5::qmake IMPORTED_LOCATION)
    execute_process(COMMAND ${qmake} -query QT_INSTALL_PLUGINS OUTPUT_VARIABLE plugins
      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed OR NOT IS_DIRECTORY "${plugins}")
      message(FATAL_ERROR "Qt's plug-in folder is unknown (qmake -query QT_INSTALL_PLUGINS: ${plugins})")
    endif()
    set(VELQUOR_QT_PLUGINS "${plugins}" CACHE INTERNAL "")
  endif()
  file(MAKE_DIRECTORY "${folder}/plugins")
  file(GLOB kinds LIST_DIRECTORIES true "${VELQUOR_QT_PLUGINS}/*")
  foreach(kind IN LISTS kinds)
    if(IS_DIRECTORY "${kind}")
      get_filename_component(name "${kind}" NAME)
      file(CREATE_LINK "${kind}" "${folder}/plugins/${name}" SYMBOLIC)
    endif()
  endforeach()
endfunction()
