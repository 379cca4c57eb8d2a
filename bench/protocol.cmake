korvo_bench(bench_protocol SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ProtocolBench.cpp LINKS korvo_protocol)
