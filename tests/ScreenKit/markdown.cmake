# The answer renderer: parsing, inline reading, hostile answers and streamed updates.
hvn_test(NAME tst_markdown SOURCES ScreenKit/tst_markdown.cpp LIBS ScreenKit LABELS unit TIMEOUT 120)
