/*
 * Checks a settings file store through its public calls: values outlive the instance that wrote
 * them, and a wrong type or a damaged file raises an error instead of passing for a missing value
 * or zero. Each test opens its own settings scope first.
 */
#include "platform/settings_preferences_store.h"
#include "support/temp_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(SettingsPreferencesStore, keepsIntegersAndTextsAcrossInstancesInTheJotvaleFile) {
    TempSettingsScope scope;
    {
        SettingsPreferencesStore store;
        EXPECT_FALSE(store.getInt(prefkeys::kCurrentUserId).has_value());
        // Zero is a stored value and must stay distinct from the absent one above.
        store.setInt(prefkeys::kCurrentUserId, 0);
        // Too large for 32 bits, so a narrowing store would be noticed.
        store.setInt(prefkeys::kTriviaCorrect, 1234567890123LL);
        store.setString(prefkeys::kLastSyncTime, QStringLiteral("1900-01-01T00:00:00"));
        EXPECT_TRUE(store.fileName().endsWith(QStringLiteral("/Jotvale/Jotvale.conf")))
            << store.fileName().toStdString();
    }
    SettingsPreferencesStore reopened;
    EXPECT_EQ(reopened.getInt(prefkeys::kCurrentUserId), std::optional<qint64>(0));
    EXPECT_EQ(reopened.getInt(prefkeys::kTriviaCorrect), std::optional<qint64>(1234567890123LL));
    EXPECT_EQ(reopened.getString(prefkeys::kLastSyncTime), QStringLiteral("1900-01-01T00:00:00"));

    reopened.remove(prefkeys::kCurrentUserId);
    // A new instance must already see the removal while the one that made it is still open.
    EXPECT_FALSE(SettingsPreferencesStore().getInt(prefkeys::kCurrentUserId).has_value());
}

TEST(SettingsPreferencesStore, aValueThatIsNotAnIntegerIsAnErrorNotAZero) {
    TempSettingsScope scope;
    SettingsPreferencesStore store;
    store.setString(prefkeys::kCurrentUserId, QStringLiteral("abc"));
    EXPECT_THROW(store.getInt(prefkeys::kCurrentUserId), PreferencesError);
}

TEST(SettingsPreferencesStore, aMalformedFileIsReportedWhenRead) {
    TempSettingsScope scope;
    const QString path = SettingsPreferencesStore().fileName();
    // QFile does not create missing folders, so this one has to exist before the open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General\ncurrent_userid=\"unterminated\n\x01\x02");
    file.close();
    // Created only once the damaged file is in place, so the error is expected from the read.
    SettingsPreferencesStore store;
    EXPECT_THROW(store.getInt(prefkeys::kCurrentUserId), PreferencesError);
}

} // namespace
