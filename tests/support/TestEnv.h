#pragma once
// Test environment: every test executable runs with APPDATA, XDG_CONFIG_HOME and XDG_DATA_HOME
// pointing into one temporary folder that is removed when the executable ends.

#include <QString>

namespace TestEnv {

// The temporary root folder of this test run ("/tmp/orvanta-test-XXXXXX/").
QString rootDir();

// A fresh empty folder below the root, for one test.
QString freshDir(const QString& name);

// Reads a whole file of tests/fixtures (path relative to that folder).
QByteArray fixture(const QString& relativePath);

// Where a test writes images or files for a person to look at.
QString outputDir();

} // namespace TestEnv
