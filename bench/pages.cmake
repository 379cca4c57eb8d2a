# The response graph's repaint and drag costs; needs the Qt layers.
if(KORVO_QT)
  add_executable(bench_graph ${CMAKE_CURRENT_SOURCE_DIR}/GraphBench.cpp)
  target_link_libraries(bench_graph PRIVATE korvo_pages benchmark::benchmark)
  korvo_target_warnings(bench_graph)
endif()
