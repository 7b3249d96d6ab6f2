/*
 * Checks that printed lines go to a capture while one exists and to standard output otherwise, and
 * that a slot can be assigned only once.
 */
#include "platform/assign_once.h"
#include "platform/console.h"
#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(Console, linesGoToTheCaptureAndBackToStandardOutputAfterIt) {
    {
        ConsoleCapture capture;
        console::printLine(QStringLiteral("🚨 first"));
        console::printLine(QString());
        EXPECT_EQ(capture.lines(), QStringList({QStringLiteral("🚨 first"), QString()}));
    }
    // Starts after the first capture has gone out of scope, so the line must reach the real
    // standard output, newline included.
    testing::internal::CaptureStdout();
    console::printLine(QStringLiteral("Database successfully initialized on startup."));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Database successfully initialized on startup.\n");
}

TEST(AssignOnce, secondAssignmentAndEarlyReadAreErrors) {
    AssignOnce<int> slot("db");
    EXPECT_THROW(slot.get(), std::logic_error);
    slot.assign(std::make_unique<int>(7));
    EXPECT_EQ(*slot, 7);
    try {
        slot.assign(std::make_unique<int>(8));
        FAIL() << "a second assignment must fail";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "db has already been assigned.");
    }
    // The refused assignment must leave the first value in place.
    EXPECT_EQ(*slot, 7);
}

} // namespace
