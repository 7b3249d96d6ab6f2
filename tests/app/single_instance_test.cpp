#include "app/single_instance.h"
#include "program_process.h"
#include "support/private_bus.h"

#include <QDBusConnectionInterface>
#include <QDirIterator>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Each test runs its own D-Bus daemon, so a Jotvale running in the real session is never asked.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon)";
    }
    bool nameIsOwned() {
        QDBusConnection observer = bus.connect(QStringLiteral("observer"));
        return observer.interface()->isServiceRegistered(SingleInstance::kServiceName).value();
    }

    PrivateBus bus;
};

TEST_F(SingleInstanceTest, aLaterClaimAsksTheFirstToShowItself) {
    SingleInstance first(bus.connect(QStringLiteral("first")));
    QSignalSpy shown(&first, &SingleInstance::activationRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    EXPECT_TRUE(nameIsOwned());

    SingleInstance later(bus.connect(QStringLiteral("later")));
    EXPECT_EQ(later.claim(), SingleInstance::Claim::AlreadyRunning);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(SingleInstance(bus.connect(QStringLiteral("third"))).claim(),
              SingleInstance::Claim::AlreadyRunning);
    EXPECT_EQ(shown.count(), 2);
}

TEST_F(SingleInstanceTest, theNameIsFreeAgainOnceTheFirstEnds) {
    {
        SingleInstance first(bus.connect(QStringLiteral("first")));
        ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    }
    EXPECT_FALSE(nameIsOwned());
    SingleInstance next(bus.connect(QStringLiteral("next")));
    EXPECT_EQ(next.claim(), SingleInstance::Claim::First);
}

// A process that holds the name but does not answer is not reported as a shown window.
TEST_F(SingleInstanceTest, anOwnerThatDoesNotAnswerIsNotTakenForShown) {
    QDBusConnection squatter = bus.connect(QStringLiteral("squatter"));
    ASSERT_TRUE(squatter.registerService(SingleInstance::kServiceName));
    SingleInstance later(bus.connect(QStringLiteral("later")));
    EXPECT_EQ(later.claim(), SingleInstance::Claim::OtherNotAnswering);
}

TEST(SingleInstance, withoutABusNothingIsChecked) {
    SingleInstance lonely(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
    EXPECT_EQ(lonely.claim(), SingleInstance::Claim::NoBus);
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

// The program itself, started while another Jotvale owns the session: it asks that one to show
// its window (passing on the desktop's activation token) and ends at once, before it opens a
// database or a window of its own.
TEST_F(SingleInstanceTest, aSecondStartOfTheProgramEndsAndShowsTheFirstWindow) {
    SingleInstance first(bus.connect(QStringLiteral("first")));
    QSignalSpy shown(&first, &SingleInstance::activationRequested);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    ProgramProcess second;
    second.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    second.environment().insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-42"));
    qunsetenv("XDG_ACTIVATION_TOKEN");
    second.start({});
    // The first instance answers from this test's event loop, so wait there.
    EXPECT_TRUE(shown.wait(30000));
    ASSERT_TRUE(second.endsWithin(30000)) << second.errors().toStdString();
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(second.output().contains(QStringLiteral("already running")));
    EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArrayLiteral("token-42"));
    qunsetenv("XDG_ACTIVATION_TOKEN");
    QDirIterator written(second.environment().value(QStringLiteral("HOME")),
                         {QStringLiteral("jotvale.db")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(written.hasNext()) << written.next().toStdString();
}

} // namespace
