korvo_fuzzer(fuzz_receive SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ReceiveFuzz.cpp LINKS korvo_protocol)
