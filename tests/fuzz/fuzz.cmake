# libFuzzer targets for the message reader (not part of the test run). Configure a build of their
# own with clang:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DHVN_FUZZ=ON
#   cmake --build build-fuzz --target fuzz_mime_message fuzz_html_to_text
# and run them as tests/fuzz/README.md shows.
option(HVN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(HVN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "HVN_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # The reader's own sources, instrumented; Qt itself is not.
  set(HVN_FUZZ_MIME_SOURCES
    ${CMAKE_SOURCE_DIR}/EmailKit/Transport/MIME.cpp
    ${CMAKE_SOURCE_DIR}/EmailKit/Transport/MailBody.cpp
    ${CMAKE_SOURCE_DIR}/Platform/Text.cpp)
  foreach(target fuzz_mime_message fuzz_html_to_text)
    add_executable(${target} ${CMAKE_CURRENT_LIST_DIR}/${target}.cpp ${HVN_FUZZ_MIME_SOURCES})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer -g -O1)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${target} PRIVATE Qt6::Core)
  endforeach()
endif()
