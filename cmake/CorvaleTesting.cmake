# corvale_add_test(NAME <name> KIND core|gui|cli SOURCES <files...> [LIBS <libs...>])
# Builds one test executable and registers it with CTest. Every test
# runs on Qt's offscreen platform with a UTF-8 C locale, whatever the caller's
# environment says, and with no sound server: the window's warnings ring the
# (silent) bell instead of sounding on the desk. HOME and the user's runtime
# folder are the test's own, and XDG_CONFIG_HOME is unset (so the preferences
# follow HOME, which tests move into their temporary folders): no test reads or
# writes the desk's preferences, meets a running copy of the program, or sees
# another test's, in this build or in another one running at the same time.
find_package(GTest REQUIRED)

# corvale_test_home(<test name> <home variable> <runtime variable>): a home
# folder and a runtime folder (for the user alone, as a desktop session's) of
# the test's own in the build folder.
function(corvale_test_home NAME HOME_VARIABLE RUNTIME_VARIABLE)
  set(_home "${CMAKE_BINARY_DIR}/test-homes/${NAME}")
  file(MAKE_DIRECTORY "${_home}/home" "${_home}/runtime")
  file(CHMOD "${_home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(${HOME_VARIABLE} "${_home}/home" PARENT_SCOPE)
  set(${RUNTIME_VARIABLE} "${_home}/runtime" PARENT_SCOPE)
endfunction()

function(corvale_add_test)
  cmake_parse_arguments(T "" "NAME;KIND" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  corvale_test_home(${T_NAME} _home _runtime)
  set(_env "HOME=${_home};XDG_RUNTIME_DIR=${_runtime};QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;CORVALE_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORVALE_BINARY_DIR=${CMAKE_BINARY_DIR};PULSE_SERVER=unix:${CMAKE_BINARY_DIR}/no-sound-server")
  if(T_KIND STREQUAL "gui")
    target_link_libraries(${T_NAME} PRIVATE corvale_test_support_qt ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE corvale_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  # One CTest test per executable: its cases run in one process, and the
  # environment list reaches it whole.
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${_env}"
    ENVIRONMENT_MODIFICATION "XDG_CONFIG_HOME=unset:" LABELS ${T_KIND} TIMEOUT 900)
endfunction()
