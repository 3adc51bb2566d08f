// main() of a QtTest program run on the Qt backend: the backend owns the QApplication,
// so QTEST_MAIN (which makes its own) cannot be used.
#pragma once

#include <QTest>

#include "platform/ui/qt/qt_platform.h"

#define QZ_QT_TEST_MAIN(TestClass)                    \
  int main(int argc, char** argv) {                   \
    qz::QtPlatform platform;                          \
    qz::ScopedPlatform installed(platform);           \
    TestClass tc;                                     \
    return QTest::qExec(&tc, argc, argv);             \
  }
