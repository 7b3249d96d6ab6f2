#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace commandline {
namespace {

struct Parser {
    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("A desktop journal and task organiser, kept in step with your other "
                           "devices through a Jotvale sync server."));
    }
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
};

} // namespace

std::optional<QString> informationRequest(const QStringList& arguments) {
    Parser cli;
    // Unknown options are left for later: Qt's own are not taken away before QApplication starts.
    cli.parser.parse(arguments);
    if (cli.parser.isSet(cli.help))
        return cli.parser.helpText();
    if (cli.parser.isSet(cli.version))
        return QCoreApplication::applicationName() + QLatin1Char(' ') +
               QCoreApplication::applicationVersion() + QLatin1Char('\n');
    return std::nullopt;
}

void rejectUnknownOptions(const QCoreApplication& application) {
    Parser cli;
    cli.parser.process(application);
}

} // namespace commandline
