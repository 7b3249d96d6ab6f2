// Writes a generated journal into a new database file, with the indexes the program's opening
// would add:
//   jotvale_make_corpus FILE [ENTRIES] [REMINDERS] [SEED]
#include "journal_corpus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    // The program name counts as the first argument, so 2 to 5 means FILE and up to three optional
    // numbers.
    if (args.size() < 2 || args.size() > 5) {
        std::fprintf(stderr, "usage: %s FILE [ENTRIES] [REMINDERS] [SEED]\n", argv[0]);
        return 2;
    }
    // Checked before the path is opened for writing, so a file already there keeps its contents.
    if (QFileInfo::exists(args.at(1))) {
        std::fprintf(stderr, "%s exists already\n", qPrintable(args.at(1)));
        return 2;
    }
    // Arguments left out keep the defaults of CorpusOptions. They go by position, so a SEED needs
    // both counts before it.
    corpus::CorpusOptions options;
    if (args.size() > 2)
        options.entries = args.at(2).toInt();
    if (args.size() > 3)
        options.reminders = args.at(3).toInt();
    if (args.size() > 4)
        options.seed = args.at(4).toUInt();
    QElapsedTimer timer;
    timer.start();
    corpus::writeJournalCorpus(args.at(1), options);
    // The timer counts milliseconds, so 1500 prints as 1.50 s, and a file of 2,500,000 bytes as
    // 2.5 MB.
    std::printf("%d entries and %d reminders in %.2f s, %.1f MB\n", options.entries,
                options.reminders, timer.elapsed() / 1000.0,
                QFileInfo(args.at(1)).size() / 1e6);
    return 0;
}
