#include "platform/file_session_token_store.h"
#include "platform/qtkeychain_keyring.h"
#include "platform/settings_preferences_store.h"
#include "platform/system_session_token_store.h"
#include "support/run_task.h"
#include "support/temp_folders.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const QString kToken =
    QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");
const QString kOtherToken =
    QStringLiteral("fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210");

mode_t modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets the process umask for one test and puts the old one back.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask)
        : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

TEST(FileSessionTokenStore, keepsTheTokenInAnOwnerOnlyFileAndForgetsItByRemovingTheFile) {
    TempDocumentsFolder folder;
    const QString path = folder.filePath(QStringLiteral("nested/session_token"));
    FileSessionTokenStore store(path);
    EXPECT_EQ(testsupport::runTask(store.load()), std::nullopt);

    // Even a umask that lets everybody read new files must not widen the token file.
    {
        const UmaskScope everybodyMayRead(0);
        testsupport::runTask(store.save(kToken));
    }
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(testsupport::runTask(FileSessionTokenStore(path).load()), kToken);

    testsupport::runTask(store.save(kOtherToken));
    EXPECT_EQ(testsupport::runTask(store.load()), kOtherToken);
    // Nothing is left beside the file: the fresh name it was written under was renamed over it.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
              QStringList{QStringLiteral("session_token")});

    testsupport::runTask(store.forget());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(testsupport::runTask(store.load()), std::nullopt);
    testsupport::runTask(store.forget()); // forgetting twice is harmless
}

TEST(FileSessionTokenStore, replacesAFileThatOthersCouldReadByAnOwnerOnlyOne) {
    TempDocumentsFolder folder;
    const QString path = folder.filePath(QStringLiteral("session_token"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

    testsupport::runTask(FileSessionTokenStore(path).save(kToken));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(contentsOf(path), kToken.toUtf8() + '\n');
}

TEST(FileSessionTokenStore, readsNothingFromAnEmptyOrOversizedFile) {
    TempDocumentsFolder folder;
    const QString path = folder.filePath(QStringLiteral("session_token"));
    for (const QByteArray& contents : {QByteArray(" \n"), QByteArray(9000, 'a')}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
        file.close();
        EXPECT_EQ(testsupport::runTask(FileSessionTokenStore(path).load()), std::nullopt)
            << contents.size() << " bytes";
    }
}

TEST(FileSessionTokenStore, aFileThatCannotBeWrittenIsAnErrorThatKeepsTheOldToken) {
    TempDocumentsFolder folder;
    // A plain file where the folder should be: no folder can be made there, not even by root.
    const QString blocker = folder.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(
        testsupport::runTask(FileSessionTokenStore(blocker + "/session_token").save(kToken)),
        SessionTokenError);

    // A folder in place of the file: the rename fails, the fresh file is cleaned up.
    const QString path = folder.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    EXPECT_THROW(testsupport::runTask(FileSessionTokenStore(path).save(kToken)), SessionTokenError);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("blocker")});
}

TEST(FileSessionTokenStore, besidePreferencesIsInTheFolderOfThePreferencesFile) {
    TempSettingsScope scope;
    const QFileInfo preferences(SettingsPreferencesStore().fileName());
    EXPECT_EQ(FileSessionTokenStore::besidePreferences(),
              preferences.absoluteDir().filePath(QStringLiteral("session_token")));
}

// A keyring whose answers the test chooses. Reads can be held back until release() so that a
// test can act while one is in flight.
class ScriptedKeyring final : public SecretKeyring {
public:
    bool available = true;
    std::optional<QString> secret;
    bool holdReads = false;
    int reads = 0;

    QCoro::Task<ReadResult> read() override {
        ++reads;
        const std::optional<QString> seen = secret; // what the keyring held when asked
        if (holdReads) {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(50);
            co_await wait;
        }
        if (!available)
            co_return ReadResult{Outcome::Unavailable, QString()};
        if (!seen)
            co_return ReadResult{Outcome::NotFound, QString()};
        co_return ReadResult{Outcome::Done, *seen};
    }
    QCoro::Task<Outcome> write(QString value) override {
        if (!available)
            co_return Outcome::Unavailable;
        secret = value;
        co_return Outcome::Done;
    }
    QCoro::Task<Outcome> remove() override {
        if (!available)
            co_return Outcome::Unavailable;
        const bool had = secret.has_value();
        secret.reset();
        co_return had ? Outcome::Done : Outcome::NotFound;
    }
};

class SystemSessionTokenStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SystemSessionTokenStore> openStore() {
        return std::make_unique<SystemSessionTokenStore>(keyring, FileSessionTokenStore(filePath));
    }
    std::optional<QString> load(SystemSessionTokenStore& store) {
        return testsupport::runTask(store.load());
    }

    TempDocumentsFolder folder;
    QString filePath = folder.filePath(QStringLiteral("session_token"));
    std::shared_ptr<ScriptedKeyring> keyring = std::make_shared<ScriptedKeyring>();
};

TEST_F(SystemSessionTokenStoreTest, aKeyringThatAnswersHoldsTheTokenAndNoFileIsWritten) {
    auto store = openStore();
    testsupport::runTask(store->save(kToken));
    EXPECT_EQ(keyring->secret, kToken);
    EXPECT_FALSE(QFile::exists(filePath));

    // A new process asks the keyring once and then remembers the answer.
    auto next = openStore();
    for (int request = 0; request < 3; ++request)
        EXPECT_EQ(load(*next), kToken) << "request " << request;
    EXPECT_EQ(keyring->reads, 1);

    testsupport::runTask(next->forget());
    EXPECT_EQ(keyring->secret, std::nullopt);
    EXPECT_EQ(load(*next), std::nullopt);
    EXPECT_EQ(load(*openStore()), std::nullopt);
}

TEST_F(SystemSessionTokenStoreTest, withoutAKeyringTheTokenGoesToTheOwnerOnlyFile) {
    keyring->available = false;
    auto store = openStore();
    testsupport::runTask(store->save(kToken));
    EXPECT_EQ(contentsOf(filePath), kToken.toUtf8() + '\n');
    EXPECT_EQ(modeOf(filePath), mode_t(0600));
    EXPECT_EQ(load(*openStore()), kToken);
    // Every request of the process asks again; each answer is the whole token.
    for (int request = 0; request < 3; ++request)
        EXPECT_EQ(load(*store), kToken) << "request " << request;

    testsupport::runTask(store->forget());
    EXPECT_FALSE(QFile::exists(filePath));
    EXPECT_EQ(load(*openStore()), std::nullopt);
}

TEST_F(SystemSessionTokenStoreTest, aTokenFiledWhileTheKeyringWasAwayIsFoundAndThenMovedIntoIt) {
    keyring->available = false;
    testsupport::runTask(openStore()->save(kToken));

    // The keyring is back but does not know the token: the file still answers.
    keyring->available = true;
    auto store = openStore();
    EXPECT_EQ(load(*store), kToken);

    // The next login's token goes to the keyring, and the plain copy is removed.
    testsupport::runTask(store->save(kOtherToken));
    EXPECT_EQ(keyring->secret, kOtherToken);
    EXPECT_FALSE(QFile::exists(filePath));
}

TEST_F(SystemSessionTokenStoreTest, aForgetDuringALoadIsNotUndoneByTheLoad) {
    keyring->secret = kToken;
    keyring->holdReads = true;
    auto store = openStore();
    QCoro::Task<std::optional<QString>> loading = store->load();
    testsupport::runTask(store->forget());
    EXPECT_EQ(testsupport::runTask(std::move(loading)), std::nullopt);
    EXPECT_EQ(load(*store), std::nullopt);
    EXPECT_EQ(keyring->secret, std::nullopt);
}

TEST_F(SystemSessionTokenStoreTest, aTokenThatCannotBeKeptAnywhereIsAnError) {
    keyring->available = false;
    const QString blocker = folder.filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SystemSessionTokenStore store(keyring, FileSessionTokenStore(blocker + "/session_token"));
    EXPECT_THROW(testsupport::runTask(store.save(kToken)), SessionTokenError);
    EXPECT_EQ(testsupport::runTask(store.load()), std::nullopt);
}

// The real QtKeychain path under a service name of its own: whichever way this machine answers
// (a keyring, or none, as on CI), a saved token is found again and a forgotten one is gone.
TEST(QtKeychainSessionTokenStore, roundTripsWhetherOrNotAKeyringAnswers) {
    TempDocumentsFolder folder;
    const QString service =
        QStringLiteral("Jotvale test ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto keyring = std::make_shared<QtKeychainKeyring>(service, QStringLiteral("session_token"));
    const QString filePath = folder.filePath(QStringLiteral("session_token"));

    SystemSessionTokenStore store(keyring, FileSessionTokenStore(filePath));
    testsupport::runTask(store.save(kToken));
    SystemSessionTokenStore reopened(keyring, FileSessionTokenStore(filePath));
    EXPECT_EQ(testsupport::runTask(reopened.load()), kToken);

    testsupport::runTask(reopened.forget());
    EXPECT_FALSE(QFile::exists(filePath));
    SystemSessionTokenStore afterwards(keyring, FileSessionTokenStore(filePath));
    EXPECT_EQ(testsupport::runTask(afterwards.load()), std::nullopt);
}

} // namespace
