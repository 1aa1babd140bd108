#pragma once
// Test entry for the look's tests: the user-defaults store lives in a fresh temporary folder
// (XDG_CONFIG_HOME is set before anything reads it), so nothing stored leaks in or out.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#define HVN_THEME_TEST_MAIN(TestClass)                                                                       \
    int main(int argc, char *argv[]) {                                                                       \
        std::setvbuf(stdout, nullptr, _IOLBF, 0);                                                            \
        QTemporaryDir config;                                                                                \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());                                                  \
        QApplication app(argc, argv);                                                                        \
        TestClass test;                                                                                      \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
