#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace commandline {
namespace {

struct Parser {
    explicit Parser(const QStringList& arguments = {}) {
        parser.setApplicationDescription(
            QStringLiteral("A desktop journal and task organiser, kept in step with your other "
                           "devices through a Jotvale sync server."));
        // Unknown options are left for later: Qt's own are still among the arguments here.
        if (!arguments.isEmpty())
            parser.parse(arguments);
    }
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
};

} // namespace

bool asksForInformation(const QStringList& arguments) {
    const Parser cli(arguments);
    return cli.parser.isSet(cli.help) || cli.parser.isSet(cli.version);
}

QString informationText(const QStringList& arguments) {
    const Parser cli(arguments);
    if (cli.parser.isSet(cli.help))
        return cli.parser.helpText();
    return QCoreApplication::applicationName() + QLatin1Char(' ') +
           QCoreApplication::applicationVersion() + QLatin1Char('\n');
}

void rejectUnknownOptions(const QCoreApplication& application) {
    Parser cli;
    cli.parser.process(application);
}

} // namespace commandline
