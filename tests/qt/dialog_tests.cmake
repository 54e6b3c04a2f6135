# The dialogs' tests. Read into the top-level directory by
# src/platform/qt/dialogs.cmake, so paths here start from this file's folder.
find_package(GTest REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Test)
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

# The dialogs themselves, driven through QTest on the offscreen platform.
add_executable(ravelmoor_dialog_widget_tests
  ${dialog_tests_dir}/qt_test_main.cpp
  ${dialog_tests_dir}/about_form_test.cpp
  ${dialog_tests_dir}/dialog_screenshot_test.cpp
  ${dialog_tests_dir}/hyperlink_test.cpp
  ${dialog_tests_dir}/music_dialog_test.cpp
  ${dialog_tests_dir}/setup_form_test.cpp
  ${dialog_tests_dir}/url_recorder.h
)
set_target_properties(ravelmoor_dialog_widget_tests PROPERTIES
  AUTOMOC ON
  RUNTIME_OUTPUT_DIRECTORY ${dialog_tests_out})
target_include_directories(ravelmoor_dialog_widget_tests PRIVATE ${dialog_tests_dir})
target_compile_definitions(ravelmoor_dialog_widget_tests PRIVATE
  RAVELMOOR_SCREENSHOT_DIR="${dialog_tests_out}")
target_link_libraries(ravelmoor_dialog_widget_tests PRIVATE
  ravelmoor_qt Qt6::Test GTest::gtest)
gtest_discover_tests(ravelmoor_dialog_widget_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
