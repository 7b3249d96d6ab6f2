/*
 * Runs parseOptions over a table of argument lists to check that --database-connections takes 1 to
 * 100, gives 8 when absent, and is named in the error text when its value is refused or missing.
 */
#include "options.h"

#include <gtest/gtest.h>

using namespace jotvale::server;

TEST(ServerOptionsTest, databaseConnectionsTakeANumberFromOneToAHundred) {
    struct Case {
        std::vector<std::string> args;
        int connections; // 0: refused
    };
    const Case cases[] = {
        {{}, 8},
        {{"--database-connections", "1"}, 1},
        {{"--database", "postgresql://h/db", "--database-connections", "100"}, 100},
        {{"--database-connections", "0"}, 0},
        {{"--database-connections", "101"}, 0},
        {{"--database-connections", "8x"}, 0},
        {{"--database-connections", "-3"}, 0},
        {{"--database-connections"}, 0},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& arg : c.args)
            joined += arg + ' ';
        SCOPED_TRACE(joined);
        std::string error;
        const std::optional<Options> options = parseOptions(c.args, error);
        // Zero can stand for a refusal because it is outside the accepted range, so no accepted
        // case needs it.
        if (c.connections == 0) {
            EXPECT_FALSE(options);
            EXPECT_NE(error.find("--database-connections"), std::string::npos) << error;
        } else {
            ASSERT_TRUE(options) << error;
            EXPECT_EQ(options->databaseConnections, c.connections);
        }
    }
}
