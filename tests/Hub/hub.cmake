# The hub: model and switches, one running copy, window, tray item, notification routing.
hvn_test(NAME tst_hub_model SOURCES Hub/tst_hub_model.cpp LIBS HalvenorHub LABELS unit)
hvn_test(NAME tst_single_instance SOURCES Hub/tst_single_instance.cpp LIBS HalvenorHub LABELS integration
         TIMEOUT 60)
