# The self-updater: its rules, its flows against an HTTPS server on loopback with a release key
# made for the run, its window and settings offscreen, and a whole update of the installed app.
hvn_test(NAME tst_updater_rules SOURCES Updater/tst_updater_rules.cpp LIBS HalvenorUpdater LABELS unit)
hvn_test(NAME tst_updater_flow SOURCES Updater/tst_updater_flow.cpp LIBS HalvenorUpdater LABELS integration
         TIMEOUT 240)
# The installed app updated end to end: the updater of an installed copy (a small host program with
# the test's key and CA) runs its self-test until the real install script has swapped the folder.
add_executable(updater_e2e_host Updater/updater_e2e_host.cpp)
target_link_libraries(updater_e2e_host PRIVATE HalvenorUpdater)
hvn_test(NAME tst_updater_e2e SOURCES Updater/tst_updater_e2e.cpp LIBS Qt6::Network LABELS integration
         TIMEOUT 300)
target_compile_definitions(tst_updater_e2e PRIVATE HVN_E2E_HOST="$<TARGET_FILE:updater_e2e_host>")
add_dependencies(tst_updater_e2e updater_e2e_host halvenor halvenor-exchange)
# Installs, zips and swaps whole copies of the app and waits on their processes: alone, so a loaded
# machine does not run it past its waits.
set_tests_properties(tst_updater_e2e PROPERTIES RUN_SERIAL TRUE)
hvn_test(NAME tst_update_view SOURCES Updater/tst_update_view.cpp servers/LinkCatcher.h LIBS HalvenorUpdater LABELS unit gui TIMEOUT 120)
# The update window as it grows with its content, once more under a window manager.
add_test(NAME tst_update_view_openbox
         COMMAND ${CMAKE_SOURCE_DIR}/tests/servers/xvfb-run.sh ${HVN_OPENBOX}
                 $<TARGET_FILE:tst_update_view> windowFollowsItsView)
set_tests_properties(tst_update_view_openbox PROPERTIES TIMEOUT 60 LABELS "gui" ENVIRONMENT "LC_ALL=C.UTF-8")
hvn_test_processors(tst_update_view_openbox ${HVN_OPENBOX})
# The stand-in bundles of the tests swap with the real one-step swap program.
foreach(t tst_updater_rules tst_updater_flow tst_updater_e2e tst_update_view)
  target_compile_definitions(${t} PRIVATE HVN_EXCHANGE="$<TARGET_FILE:halvenor-exchange>")
  add_dependencies(${t} halvenor-exchange)
endforeach()
