# The backup folder reader needs Qt Core (paths, JSON, SHA-256); the rest of the fuzz build does
# without Qt, so this target is left out where Qt is missing.
find_package(Qt6 QUIET COMPONENTS Core)
if(Qt6Core_FOUND)
  add_library(korvo_fuzz_backup STATIC ${PROJECT_SOURCE_DIR}/src/session/BackupFolder.cpp)
  target_include_directories(korvo_fuzz_backup PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(korvo_fuzz_backup PUBLIC korvo_files korvo_text Qt6::Core)
  korvo_fuzzer(fuzz_backup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/BackupFuzz.cpp LINKS korvo_fuzz_backup)
endif()
