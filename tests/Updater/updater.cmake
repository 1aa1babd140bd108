# The self-updater: its rules, its flows against an HTTPS server on loopback with a release key
# made for the run, its window and settings offscreen, and a whole update of the installed app.
hvn_test(NAME tst_updater_rules SOURCES Updater/tst_updater_rules.cpp LIBS HalvenorUpdater LABELS unit)
hvn_test(NAME tst_updater_flow SOURCES Updater/tst_updater_flow.cpp LIBS HalvenorUpdater LABELS integration
         TIMEOUT 240)
