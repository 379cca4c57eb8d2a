# The soak run (`make soak MINUTES=60`): the window, korvoctl and the virtual processor under
# changing faults; needs the Qt layers and korvoctl next to it.
if(KORVO_QT)
  add_executable(korvo_soak ${CMAKE_CURRENT_SOURCE_DIR}/SoakRun.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/SoakScript.cpp)
  target_link_libraries(korvo_soak PRIVATE korvo_app korvo_cli)
  target_include_directories(korvo_soak PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(korvo_soak PRIVATE KORVO_BIN_DIR="${CMAKE_BINARY_DIR}/src")
  add_dependencies(korvo_soak korvoctl)
  korvo_target_warnings(korvo_soak)
endif()
