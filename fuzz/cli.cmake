# korvoctl's value parser and key edits live in the model layer, which the fuzz build compiles.
korvo_fuzzer(fuzz_keyvalue SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KeyValueFuzz.cpp LINKS korvo_model)
