// The tests' share on top of the kits' headers.
#pragma once
#include "pch.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
