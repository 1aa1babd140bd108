hvn_test(NAME tst_theme SOURCES ThemeKit/tst_theme.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_font SOURCES ThemeKit/tst_font.cpp LIBS ThemeKit LABELS unit)
hvn_test(NAME tst_theme_widgets SOURCES ThemeKit/tst_theme_widgets.cpp LIBS ThemeKit LABELS unit)
