korvo_bench(bench_dsp SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/DspBench.cpp LINKS korvo_graph)
