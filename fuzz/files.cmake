korvo_fuzzer(fuzz_preset SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PresetFuzz.cpp LINKS korvo_files)
