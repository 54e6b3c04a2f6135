# The dialogs' tests. Read into the top-level directory by
# src/platform/qt/dialogs.cmake, so paths here start from this file's folder.
find_package(GTest REQUIRED)
include(GoogleTest)

set(dialog_tests_dir ${CMAKE_CURRENT_LIST_DIR})
set(dialog_tests_out ${PROJECT_BINARY_DIR}/tests/qt)

# What the set-up dialog reads and writes, without any widget.
add_executable(ravelmoor_dialog_logic_tests
  ${dialog_tests_dir}/error_box_text_test.cpp
  ${dialog_tests_dir}/setup_logic_test.cpp
)
target_link_libraries(ravelmoor_dialog_logic_tests PRIVATE
  ravelmoor_dialogs GTest::gtest GTest::gtest_main)
set_target_properties(ravelmoor_dialog_logic_tests PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${dialog_tests_out})
gtest_discover_tests(ravelmoor_dialog_logic_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

