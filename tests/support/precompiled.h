// Headers nearly every test reads, compiled once for the tests that share the flags of
// test_support (see mw_add_test in tests/CMakeLists.txt).
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_state.h"
#include "screen_harness.h"
#include "state_fixture.h"
#include "wait.h"
