# The virtual processor's core is plain C++; the fuzz build (without Qt) compiles it here.
add_library(korvo_fuzz_simcore STATIC
  ${PROJECT_SOURCE_DIR}/src/sim/VirtualDevice.cpp
  ${PROJECT_SOURCE_DIR}/src/sim/DemoImage.cpp)
target_include_directories(korvo_fuzz_simcore PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(korvo_fuzz_simcore PUBLIC korvo_protocol korvo_files)
korvo_fuzzer(fuzz_sim_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/SimFrameFuzz.cpp LINKS korvo_fuzz_simcore)
