# The screen tool's capture and reading: detectors and reading order on a pinned clock, real Tesseract
# on rendered text, and real windows under Xvfb with a window manager.
hvn_test(NAME tst_reader SOURCES ScreenKit/tst_reader.cpp LIBS ScreenKit LABELS unit TIMEOUT 60)
hvn_test(NAME tst_text_reading SOURCES ScreenKit/tst_text_reading.cpp ScreenKit/TextFixture.h LIBS ScreenKit
         LABELS integration TIMEOUT 120)
