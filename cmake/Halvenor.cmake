# Debug information makes the kits' objects eight times larger and their compile two fifths longer,
# and every test program links them: a build made to run the tests (scripts/test.sh) goes without
# it, the kits and the app included.
option(HVN_TEST_DEBUG_INFO "Debug information in the test programs and everything they link" ON)
if(NOT HVN_TEST_DEBUG_INFO)
  add_compile_options(-g0)
endif()

# Precompiled Qt and QCoro headers: the kits share one, the tests another. The fuzz build gives the
# kits other flags than a shared header was made with, so it goes without.
option(HVN_PCH "Precompile the headers nearly every source includes" ON)
function(hvn_pch_target name header)
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE ${header})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Template bodies once in the header instead of once per source.
    target_compile_options(${name} PRIVATE -fpch-instantiate-templates)
  endif()
endfunction()
if(HVN_PCH AND NOT HVN_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND CMAKE_CXX_COMPILER_LAUNCHER)
    # ccache can only reuse results made with a header that carries no build time.
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
  endif()
  set(HVN_PCH_DEPS Qt6::Widgets Qt6::Network Qt6::Concurrent Qt6::DBus Qt6::Svg QCoro6::Core QCoro6::Network)
  hvn_pch_target(hvn_pch ${CMAKE_SOURCE_DIR}/cmake/pch.h ${HVN_PCH_DEPS})
endif()
function(hvn_use_pch target from)
  if(TARGET ${from})
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# One static library per kit, made of every source below its folder.
function(hvn_kit name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.h ${CMAKE_SOURCE_DIR}/${name}/*.qrc)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_DEPS})
  hvn_use_pch(${name} hvn_pch)
endfunction()

# Sanitized builds run several times slower.
set(HVN_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor on every test's time-out")

# What a test holds of the machine besides its own program, read from the wrappers it runs under,
# so that `ctest -j N` starts no more at once than N processors hold: a desktop session (an X server
# with openbox or the accessibility bus beside the app's windows) or the mail servers (three
# Dovecots, the SMTP server and the keyring) take two.
function(hvn_test_processors name)
  if("${ARGN}" MATCHES "openbox-run\\.sh|atspi-run\\.sh|with_dovecot\\.sh")
    set_tests_properties(${name} PROPERTIES PROCESSORS 2)
  endif()
endfunction()

# A Qt Test executable registered with CTest.
#   hvn_test(NAME tst_day SOURCES CalendarKit/tst_day.cpp LIBS CalendarKit
#            LABELS unit [TIMEOUT 60] [WRAP <command...>] [ENV A=1 B=2])
# WRAP runs the test through a script (a private D-Bus, Xvfb, a server fixture); the
# test binary is appended as its last argument.
function(hvn_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;WRAP;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
  # The shared header is made with Qt Widgets, which makes QTEST_MAIN build a QApplication: only
  # tests that link Widgets anyway take it.
  set(widgets OFF)
  foreach(lib ${T_LIBS})
    if(lib MATCHES "^(Platform|ThemeKit|CalendarKit|EmailKit|ScreenKit|HalvenorUpdater|HalvenorHub|HalvenorWiring|Qt6::Widgets)$")
      set(widgets ON)
    endif()
  endforeach()
  if(widgets)
    hvn_use_pch(${T_NAME} hvn_test_pch)
    # Automoc's collection file is empty unless a header listed here declares a QObject (a test's
    # own class is moc'd into the file that includes it): loading the shared header would cost
    # more than the rest of its compile.
    set(moc_headers OFF)
    foreach(src ${T_SOURCES})
      if(src MATCHES "\\.h$")
        file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${src} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(found)
          set(moc_headers ON)
        endif()
      endif()
    endforeach()
    if(NOT moc_headers)
      set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_autogen/mocs_compilation.cpp
                                  PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endif()
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${T_NAME} PRIVATE
    HVN_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures" HVN_SERVERS="${CMAKE_SOURCE_DIR}/tests/servers"
    HVN_BUILD_DIR="${CMAKE_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_WRAP} $<TARGET_FILE:${T_NAME}>)
  # The tests stretch their own waits by the same factor (tests/servers/Deadline.h).
  set(env "LC_ALL=C.UTF-8" "HVN_TEST_TIMEOUT_SCALE=${HVN_TEST_TIMEOUT_SCALE}")
  if(NOT T_WRAP)
    # wrappers set up their own display
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  list(APPEND env ${T_ENV})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
                       ENVIRONMENT "${env}")
  hvn_test_processors(${T_NAME} ${T_WRAP})
endfunction()
