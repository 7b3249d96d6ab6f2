/*
 * Checks the command line at two levels. The table-driven test calls
 * commandline::asksForInformation directly with argument lists, and the other tests run the built
 * program as a child process and judge its exit code, standard output and standard error. The
 * child process inherits the environment of the test run, with the changes made before start().
 */
#include "app/command_line.h"
#include "platform/build_config.h"
#include "program_process.h"

#include <gtest/gtest.h>

namespace {

struct InformationCase {
    const char* name;
    QStringList arguments;
    bool asks;
};

class InformationRequest : public ::testing::TestWithParam<InformationCase> {};

TEST_P(InformationRequest, onlyHelpAndVersionAreAnsweredBeforeStarting) {
    const InformationCase& c = GetParam();
    // The program name goes first, as in argv, so the function sees a list of the same shape as at
    // a real start.
    QStringList arguments{QStringLiteral("jotvale")};
    arguments += c.arguments;
    EXPECT_EQ(commandline::asksForInformation(arguments), c.asks);
}

// The lambda turns each row's name into the test's name. GoogleTest accepts only letters, digits
// and underscores there, and the names must differ from one another.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, InformationRequest,
    ::testing::Values(InformationCase{"nothing", {}, false},
                      InformationCase{"qtOptionsLeftForTheToolkit",
                                      {"-platform", "offscreen", "-session", "abc"},
                                      false},
                      InformationCase{"unknownOptionLeftForLater", {"--bogus"}, false},
                      InformationCase{"longVersion", {"--version"}, true},
                      InformationCase{"shortVersion", {"-v"}, true},
                      InformationCase{"longHelp", {"--help"}, true},
                      InformationCase{"shortHelp", {"-h"}, true},
                      InformationCase{"helpAmongQtOptions", {"-platform", "xcb", "--help"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The program answers --help and --version without a display: with the X11 platform and no
// DISPLAY, building the application object would abort, so an answer proves that no window was
// ever opened.
TEST(ProgramCommandLine, helpAndVersionAnswerWithoutADisplay) {
    // The line end is part of the expected text because the version output is compared as a whole
    // further down.
    const QString version =
        QStringLiteral("Jotvale ") + QString::fromLatin1(buildconfig::kVersion) + QLatin1Char('\n');
    struct Case {
        QString option;
        QStringList expectedLines;
    };
    const Case cases[] = {
        {QStringLiteral("--version"), {version}},
        {QStringLiteral("-v"), {version}},
        {QStringLiteral("--help"),
         {QStringLiteral("Usage:"), QStringLiteral("--version"), QStringLiteral("--help"),
          QStringLiteral("A desktop journal and task organiser")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        ProgramProcess program;
        // These changes must come before start(), which hands the environment to the process.
        // Setting xcb also overrides a platform inherited from the test run, such as offscreen,
        // under which the program could start without a display.
        program.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.environment().remove(QStringLiteral("DISPLAY"));
        program.environment().remove(QStringLiteral("WAYLAND_DISPLAY"));
        program.start({c.option});
        // An abort counts as a failure here even if it comes quickly, since endsWithin() also asks
        // for a normal exit.
        ASSERT_TRUE(program.endsWithin(30000)) << program.errors().toStdString();
        EXPECT_EQ(program.process().exitCode(), 0);
        const QString output = program.output();
        // For the two version options the output must be the version line and nothing else. The
        // help text is checked only for the listed fragments, so its layout and wording can change
        // around them.
        if (c.expectedLines == QStringList{version})
            EXPECT_EQ(output, version);
        for (const QString& expected : c.expectedLines)
            EXPECT_TRUE(output.contains(expected)) << output.toStdString();
    }
}

TEST(ProgramCommandLine, unknownOptionEndsWithAnError) {
    ProgramProcess program;
    program.start({QStringLiteral("--bogus")});
    ASSERT_TRUE(program.endsWithin(30000));
    EXPECT_EQ(program.process().exitCode(), 1);
    EXPECT_TRUE(program.errors().contains(QStringLiteral("bogus")));
    // The complaint belongs on standard error alone; the process keeps the two channels separate,
    // so this can tell them apart.
    EXPECT_TRUE(program.output().isEmpty());
}

} // namespace
