# The set-up and About dialogs. Included from this folder's CMakeLists.txt.

# What the dialogs read, write, tick and enable, free of any toolkit so the
# Windows build can bind its own controls to it.
add_library(ravelmoor_dialogs STATIC
  ${PROJECT_SOURCE_DIR}/src/dialogs/error_box_text.cpp
  ${PROJECT_SOURCE_DIR}/src/dialogs/setup_logic.cpp
)
target_include_directories(ravelmoor_dialogs PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(ravelmoor_dialogs PUBLIC ravelmoor_core)

# The Qt windows and the hyperlink label.
target_sources(ravelmoor_qt PRIVATE
  setup_entry.cpp
  setup_form.cpp
  setup_music_dialog.cpp
  about_form.cpp
  dialog_controls.cpp
  dialog_look.cpp
  ${PROJECT_SOURCE_DIR}/src/controls/hyperlink.cpp
)
target_link_libraries(ravelmoor_qt PUBLIC ravelmoor_dialogs)

if(RAVELMOOR_TESTS)
  # The tests join the top-level directory once it has been read, where
  # testing is enabled, so that ctest runs them beside the others. (A
  # directory added from here would not be tested: testing is switched on
  # only after the sources have been read.)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR}
    CALL include ${PROJECT_SOURCE_DIR}/tests/qt/dialog_tests.cmake)
endif()
