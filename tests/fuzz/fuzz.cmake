# libFuzzer targets, one per reader of outside input. Every target's entry point is also built
# with a small replay main into a normal test that feeds it its seed corpus and the saved crash
# inputs once, so a fixed fault stays fixed in every build. The fuzzers themselves need a build of
# their own with clang:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DHVN_FUZZ=ON
#   scripts/fuzz.sh 60
# (see tests/fuzz/README.md).
option(HVN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

set(HVN_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
# name  library  seed folders (after the name and library, until the next "TARGET")
set(HVN_FUZZ_LIST
  TARGET mime_message EmailKit ${CMAKE_SOURCE_DIR}/tests/fixtures/mail
  TARGET html_to_text EmailKit ${HVN_FUZZ_DIR}/seeds/html
  TARGET ics CalendarKit ${CMAKE_SOURCE_DIR}/tests/fixtures/feed ${HVN_FUZZ_DIR}/seeds/ics
  TARGET share_code CalendarKit ${HVN_FUZZ_DIR}/seeds/share_code
  TARGET quick_note CalendarKit ${HVN_FUZZ_DIR}/seeds/quick_note
  TARGET study_plan CalendarKit ${HVN_FUZZ_DIR}/seeds/study_plan
  TARGET school_data CalendarKit ${HVN_FUZZ_DIR}/seeds/school_data
  TARGET imap EmailKit ${HVN_FUZZ_DIR}/seeds/imap
  TARGET smtp EmailKit ${HVN_FUZZ_DIR}/seeds/smtp
  TARGET mail_data EmailKit ${CMAKE_SOURCE_DIR}/tests/fixtures/mailcard ${HVN_FUZZ_DIR}/seeds/mail_data
  TARGET model_answer EmailKit ${HVN_FUZZ_DIR}/seeds/model_answer
  TARGET model_stream Platform ${HVN_FUZZ_DIR}/seeds/model_stream)

# The screen tool's readers and the updater's.
list(APPEND HVN_FUZZ_LIST
  TARGET screen_data ScreenKit ${HVN_FUZZ_DIR}/seeds/screen_data
  TARGET date_matcher Platform ${HVN_FUZZ_DIR}/seeds/date_matcher
  TARGET found_items ScreenKit ${HVN_FUZZ_DIR}/seeds/found_items
  TARGET markdown ScreenKit ${HVN_FUZZ_DIR}/seeds/markdown
  TARGET answer_todos ScreenKit ${HVN_FUZZ_DIR}/seeds/answer_todos
  TARGET update_feed HalvenorUpdater ${HVN_FUZZ_DIR}/seeds/update_feed
  TARGET version_order HalvenorUpdater ${HVN_FUZZ_DIR}/seeds/version_order)

if(HVN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
    message(FATAL_ERROR "HVN_FUZZ needs clang++ 16 or later (-DCMAKE_CXX_COMPILER=clang++-16)")
  endif()
  # The kits are instrumented for coverage and checked by the sanitizers; Qt itself is not.
  set(HVN_FUZZ_SAN -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # clang 16 puts coroutines through the sanitizers too, so the readers inside them (the IMAP
  # session, the update feed's version order) are instrumented like the rest.
  foreach(kit Platform ThemeKit CalendarKit EmailKit ScreenKit HalvenorUpdater)
    target_compile_options(${kit} PRIVATE -fsanitize=fuzzer-no-link ${HVN_FUZZ_SAN})
  endforeach()
endif()

# The replay main, compiled once for every target.
add_library(hvn_fuzz_replay OBJECT ${HVN_FUZZ_DIR}/FuzzReplay.cpp)
target_link_libraries(hvn_fuzz_replay PRIVATE Qt6::Core)
if(HVN_FUZZ)
  target_compile_options(hvn_fuzz_replay PRIVATE ${HVN_FUZZ_SAN})
endif()

function(hvn_fuzz_target name lib)
  set(seeds ${ARGN})
  set(src ${HVN_FUZZ_DIR}/fuzz_${name}.cpp)
  add_executable(fuzz_replay_${name} ${src})
  target_include_directories(fuzz_replay_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${HVN_FUZZ_DIR})
  target_link_libraries(fuzz_replay_${name} PRIVATE ${lib} hvn_fuzz_replay)
  # The kits' shared header (none in a fuzz build).
  hvn_use_pch(fuzz_replay_${name} hvn_pch)
  if(HVN_FUZZ)
    target_compile_options(fuzz_replay_${name} PRIVATE ${HVN_FUZZ_SAN})
    target_link_options(fuzz_replay_${name} PRIVATE -fsanitize=address,undefined)
    add_executable(fuzz_${name} ${src})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${HVN_FUZZ_DIR})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${HVN_FUZZ_SAN} -g -O1)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE ${lib})
  endif()
  # Saved inputs that once broke the target (file names say what they broke).
  file(GLOB crashes CONFIGURE_DEPENDS ${HVN_FUZZ_DIR}/crashes/${name}/*)
  if(crashes)
    list(APPEND seeds ${HVN_FUZZ_DIR}/crashes/${name})
  endif()
  if(HVN_FUZZ)
    # scripts/fuzz.sh reads each target's seed folders from here.
    string(REPLACE ";" " " line "${name} ${ARGN}")
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${line}\n")
  endif()
  add_test(NAME fuzz_replay_${name} COMMAND fuzz_replay_${name} ${seeds})
  set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 120 LABELS unit
                       ENVIRONMENT "LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen")
endfunction()

file(REMOVE ${CMAKE_BINARY_DIR}/fuzz-targets.txt)
set(hvn_fuzz_args)
foreach(item ${HVN_FUZZ_LIST} TARGET)
  if(item STREQUAL "TARGET")
    if(hvn_fuzz_args)
      hvn_fuzz_target(${hvn_fuzz_args})
    endif()
    set(hvn_fuzz_args)
  else()
    list(APPEND hvn_fuzz_args ${item})
  endif()
endforeach()

hvn_test(NAME tst_replay_conn SOURCES fuzz/tst_replay_conn.cpp LIBS EmailKit LABELS unit TIMEOUT 60)
