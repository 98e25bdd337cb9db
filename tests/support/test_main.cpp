// Test entry point: a QGuiApplication (a QApplication for the tests of windows, built with
// PAKO_TEST_WIDGETS) on whatever platform QT_QPA_PLATFORM names (offscreen in ctest), and a
// settings store and home folder redirected into a temporary folder so that no test ever reads
// or writes the user's real files.
#ifdef PAKO_TEST_WIDGETS
#include <QApplication>
#else
#include <QGuiApplication>
#endif
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (scratch.path() + QStringLiteral("/runtime")).toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Pako_Rin_tests"));
    QCoreApplication::setApplicationName(QStringLiteral("Pako_Rin_tests"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path() + QStringLiteral("/settings"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path() + QStringLiteral("/settings"));
#ifdef PAKO_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
