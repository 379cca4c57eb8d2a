# korvoctl's value parser and key edits are plain C++; the fuzz build (without Qt) compiles them
# here.
add_library(korvo_fuzz_keys STATIC
  ${PROJECT_SOURCE_DIR}/src/cli/KeyValue.cpp
  ${PROJECT_SOURCE_DIR}/src/cli/KeyEdit.cpp)
target_include_directories(korvo_fuzz_keys PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(korvo_fuzz_keys PUBLIC korvo_model korvo_text)
korvo_fuzzer(fuzz_keyvalue SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/KeyValueFuzz.cpp LINKS korvo_fuzz_keys)
