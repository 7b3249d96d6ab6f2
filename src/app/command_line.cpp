/*
 * Answers questions about the command line, each with a freshly built parser, so no state is kept
 * between calls. The early questions parse a given argument list and tolerate options they don't
 * know; the strict check comes last and takes the arguments from the application.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace commandline {
namespace {

struct Parser {
    explicit Parser(const QStringList& arguments = {}) {
        // The members below are initialised before this body runs, so all four options are
        // registered by the time anything is parsed.
        parser.setApplicationDescription(
            QStringLiteral("A desktop journal and task organiser, kept in step with your other "
                           "devices through a Jotvale sync server."));
        // Unknown options are left for later: Qt's own are still among the arguments here.
        if (!arguments.isEmpty())
            parser.parse(arguments);
    }
    // Must stay the first member: the initialisers after it add their options to it.
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption exportTo{
        QStringLiteral("export"),
        QStringLiteral("Export the journal to FOLDER (Markdown files and backup.json) without "
                       "opening a window."),
        QStringLiteral("FOLDER")};
    const QCommandLineOption restoreFrom{
        QStringLiteral("restore"),
        QStringLiteral("Restore the backup FILE into the journal without opening a window."),
        QStringLiteral("FILE")};
    // A member only so that its initialiser runs; it has to follow the two options it registers.
    const bool backupOptionsAdded = parser.addOptions({exportTo, restoreFrom});
};

} // namespace

bool asksForInformation(const QStringList& arguments) {
    const Parser cli(arguments);
    return cli.parser.isSet(cli.help) || cli.parser.isSet(cli.version);
}

QString informationText(const QStringList& arguments) {
    const Parser cli(arguments);
    // Help wins when both options are given.
    if (cli.parser.isSet(cli.help))
        return cli.parser.helpText();
    return QCoreApplication::applicationName() + QLatin1Char(' ') +
           QCoreApplication::applicationVersion() + QLatin1Char('\n');
}

std::optional<backupconsole::Command> backupCommand(const QStringList& arguments) {
    const Parser cli(arguments);
    // Export wins when both are given, so a caller that wants to refuse the pair has to ask
    // asksForBothBackupCommands.
    if (cli.parser.isSet(cli.exportTo))
        return backupconsole::Command{backupconsole::Command::Kind::Export,
                                      cli.parser.value(cli.exportTo)};
    if (cli.parser.isSet(cli.restoreFrom))
        return backupconsole::Command{backupconsole::Command::Kind::Restore,
                                      cli.parser.value(cli.restoreFrom)};
    return std::nullopt;
}

bool asksForBothBackupCommands(const QStringList& arguments) {
    const Parser cli(arguments);
    return cli.parser.isSet(cli.exportTo) && cli.parser.isSet(cli.restoreFrom);
}

void rejectUnknownOptions(const QCoreApplication& application) {
    Parser cli;
    // process() does its own parsing, hence the parser built without arguments. It knows the same
    // options as the early questions, so --export and --restore are not rejected here.
    cli.parser.process(application);
}

} // namespace commandline
