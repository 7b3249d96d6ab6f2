#include <gtest/gtest.h>

#include <QtGlobal>
#include <ctime>

#ifdef JOTVALE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every test sees the same local zone, one with a daylight-saving change, unless the runner
    // asks for another on purpose.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", "Europe/Berlin");
    tzset();
    TestApplication application(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("Jotvale"));
    TestApplication::setApplicationName(QStringLiteral("Jotvale"));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
