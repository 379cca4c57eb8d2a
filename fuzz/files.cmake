korvo_fuzzer(fuzz_preset SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/PresetFuzz.cpp LINKS korvo_files)
korvo_fuzzer(fuzz_gpio SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/GpioFuzz.cpp LINKS korvo_files)
korvo_fuzzer(fuzz_blocks SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BlocksFuzz.cpp LINKS korvo_files)
