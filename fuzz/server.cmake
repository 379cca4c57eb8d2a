# korvod's way from a PUT body to the keys of the catalogue needs Qt Core (JSON) only, so the
# fuzz build compiles that one file of the service; left out where Qt is missing.
find_package(Qt6 QUIET COMPONENTS Core)
if(Qt6Core_FOUND)
  add_library(korvo_fuzz_value_request STATIC ${PROJECT_SOURCE_DIR}/src/server/ValueRequest.cpp)
  target_include_directories(korvo_fuzz_value_request PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvo_fuzz_value_request PUBLIC korvo_model Qt6::Core)
  korvo_fuzzer(fuzz_value_request SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ValueRequestFuzz.cpp
    LINKS korvo_fuzz_value_request)
endif()
