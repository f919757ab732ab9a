# corvale_add_test(NAME <name> KIND core|gui|cli SOURCES <files...> [LIBS <libs...>])
# Builds one test executable and registers it with CTest. Every test
# runs on Qt's offscreen platform with a UTF-8 C locale, whatever the caller's
# environment says, and with no sound server: the window's warnings ring the
# (silent) bell instead of sounding on the desk.
find_package(GTest REQUIRED)

function(corvale_add_test)
  cmake_parse_arguments(T "" "NAME;KIND" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set(_env "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;CORVALE_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORVALE_BINARY_DIR=${CMAKE_BINARY_DIR};PULSE_SERVER=unix:${CMAKE_BINARY_DIR}/no-sound-server")
  if(T_KIND STREQUAL "gui")
    target_link_libraries(${T_NAME} PRIVATE corvale_test_support_qt ${T_LIBS} Qt6::Test)
  else()
    target_link_libraries(${T_NAME} PRIVATE corvale_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
  endif()
  # One CTest test per executable: its cases run in one process, and the
  # environment list reaches it whole.
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${_env}" LABELS ${T_KIND} TIMEOUT 900)
endfunction()
