# One test executable per source folder. It links only the libraries it names, so a logic test
# that reaches for Qt Widgets fails to link. WIDGETS selects the main that creates a QApplication.
function(jotvale_add_test name)
  cmake_parse_arguments(ARG "WIDGETS" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WIDGETS)
    set(test_main jotvale_test_main_widgets)
  else()
    set(test_main jotvale_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} ${test_main} GTest::gtest GTest::gmock)
  jotvale_set_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
