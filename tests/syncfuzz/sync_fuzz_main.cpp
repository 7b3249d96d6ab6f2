// The long run of the many-device sync fuzzer: sync_fuzz --seed N --steps K --devices D.
// Exits 0 when every invariant held, 1 at the first broken one (printed), 2 on bad options.

#include "syncfuzz/sync_fuzzer.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char** argv) {
    // Set before the application object exists, so local-time conversions use this zone from the
    // start and do not depend on the machine's own setting.
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs several devices of one user against the reference sync server."));
    parser.addHelpOption();
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."),
                                  QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption steps(QStringLiteral("steps"), QStringLiteral("Number of steps."),
                                   QStringLiteral("K"), QStringLiteral("1000"));
    const QCommandLineOption devices(QStringLiteral("devices"),
                                     QStringLiteral("Number of devices, 2 to 4."),
                                     QStringLiteral("D"), QStringLiteral("3"));
    const QCommandLineOption progress(QStringLiteral("progress"),
                                      QStringLiteral("Print progress every N steps."),
                                      QStringLiteral("N"), QStringLiteral("1000"));
    const QCommandLineOption trace(QStringLiteral("trace"),
                                   QStringLiteral("Print every action on standard error."));
    parser.addOptions({seed, steps, devices, progress, trace});
    // process() ends the program by itself for --help and for options it does not know, so the
    // code below sees only options declared above.
    parser.process(app);

    QTextStream out(stdout);
    // A value that is not a number converts to 0, which for the seed would pass as a real choice.
    // The flags tell the two apart.
    bool seedOk = false, stepsOk = false, devicesOk = false, progressOk = false;
    syncfuzz::FuzzOptions options;
    options.seed = parser.value(seed).toULongLong(&seedOk);
    options.steps = parser.value(steps).toInt(&stepsOk);
    options.devices = parser.value(devices).toInt(&devicesOk);
    options.progressEvery = parser.value(progress).toInt(&progressOk);
    options.trace = parser.isSet(trace);
    // Fewer than two devices would leave no partner for an overlapping sync. The progress interval
    // needs only to be a number: 0 or less turns the progress lines off.
    if (!seedOk || !stepsOk || !devicesOk || !progressOk || options.steps < 1 ||
        options.devices < 2 || options.devices > 4) {
        out << "sync-fuzz: --seed, --steps (at least 1) and --devices (2 to 4) take numbers"
            << Qt::endl;
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const syncfuzz::FuzzReport report = syncfuzz::runSyncFuzz(options);
    // The summary gives the steps really taken, which is fewer than asked for when a fault ended
    // the run early.
    out << "seed " << options.seed << ", " << options.devices << " devices: " << report.summary()
        << ", " << timer.elapsed() / 1000.0 << " s" << Qt::endl;
    for (const QString& line : report.faults)
        out << line << Qt::endl;
    out << (report.faults.isEmpty() ? "PASS" : "FAIL") << Qt::endl;
    // The exit code rests on the same list as the printed verdict, so the two agree.
    return report.faults.isEmpty() ? 0 : 1;
}
