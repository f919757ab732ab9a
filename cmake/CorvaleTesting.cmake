# corvale_add_test(NAME <name> KIND core|gui|cli SOURCES <files...> [LIBS <libs...>])
# Builds one test executable and registers its cases with CTest. Every test
# runs on Qt's offscreen platform with a UTF-8 C locale, whatever the caller's
# environment says.
find_package(GTest REQUIRED)
include(GoogleTest)

function(corvale_add_test)
  cmake_parse_arguments(T "" "NAME;KIND" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set(_env "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;CORVALE_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORVALE_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(T_KIND STREQUAL "gui")
    target_link_libraries(${T_NAME} PRIVATE corvale_test_support_qt ${T_LIBS} Qt6::Test)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${_env}" LABELS gui TIMEOUT 600)
  else()
    target_link_libraries(${T_NAME} PRIVATE corvale_test_support ${T_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${T_NAME}
      PROPERTIES ENVIRONMENT "${_env}" LABELS ${T_KIND}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
