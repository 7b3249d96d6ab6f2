/*
 * Checks what the program learns from its build and its machine: version, device name, server
 * addresses, time zone, clock and documents folder.
 */
#include "platform/app_info.h"
#include "platform/build_config.h"
#include "platform/clock.h"
#include "platform/documents_folder.h"

#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, versionComesFromTheProjectAndTheDeviceHasAName) {
    SystemAppInfo info;
    EXPECT_EQ(info.versionText(), QString::fromLatin1(buildconfig::kVersion));
    EXPECT_TRUE(info.versionText().contains(QLatin1Char('.')));
    EXPECT_FALSE(info.deviceName().isEmpty());
}

// A base address ending in a slash would give a double one when a path starting with a slash is
// appended.
TEST(SystemInfo, compiledInAddressesHaveNoTrailingSlash) {
    EXPECT_FALSE(QString::fromLatin1(buildconfig::kServerBaseUrl).endsWith(QLatin1Char('/')));
    EXPECT_FALSE(QString::fromLatin1(buildconfig::kTriviaBaseUrl).isEmpty());
}

TEST(SystemInfo, clockReportsTheZoneOfTheEnvironment) {
    // The test runner sets TZ=Europe/Berlin.
    SystemClock clock;
    EXPECT_EQ(clock.localZoneId(), QByteArray("Europe/Berlin"));
    EXPECT_TRUE(clock.localZone().isValid());
    const qint64 micros = clock.microsecondsSinceEpoch();
    // Microseconds are divided down to milliseconds, and five seconds of difference are allowed
    // between the two readings.
    EXPECT_LE(qAbs(micros / 1000 - QDateTime::currentMSecsSinceEpoch()), 5000);
}

TEST(SystemInfo, documentsFolderIsTheStandardOneAndExists) {
    // The switch holds for the whole process, so it is turned off again at the end for later
    // tests.
    QStandardPaths::setTestModeEnabled(true);
    const QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = StandardDocumentsFolder().path();
    EXPECT_EQ(folder, expected);
    EXPECT_TRUE(QDir(folder).exists());
    QStandardPaths::setTestModeEnabled(false);
}

} // namespace
