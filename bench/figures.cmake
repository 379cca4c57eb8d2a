# The window's figures need the Qt layers and the programs next to it.
if(KORVO_QT)
  add_executable(bench_figures ${CMAKE_CURRENT_SOURCE_DIR}/WindowFigures.cpp)
  target_link_libraries(bench_figures PRIVATE korvo_app korvo_sim)
  target_include_directories(bench_figures PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(bench_figures PRIVATE KORVO_BIN_DIR="${CMAKE_BINARY_DIR}/src")
  add_dependencies(bench_figures korvo korvosim korvoctl)
  korvo_target_warnings(bench_figures)
endif()
