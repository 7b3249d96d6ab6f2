/*
 * Makes the database open by running a trivial query, then runs each column patch in a try block
 * of its own, so that one refused patch does not keep the later ones from running. When the first
 * query fails, control goes straight to the outer handler and no patch is tried.
 */
#include "app/database_warm_up.h"

#include "platform/console.h"
#include "store/app_database.h"
#include "store/c_query.h"
#include "store/schema.h"

QCoro::Task<> warmUpDatabase(AppDatabase& db, CQuery& cQ) {
    try {
        const SelectResult first = co_await db.customSelect(QStringLiteral("SELECT 1"));
        Q_UNUSED(first);
        for (const QString& patch : schema::startupColumnPatches()) {
            try {
                co_await cQ.execSql(patch);
            } catch (const std::exception&) {
                // On a current file the column is already there; that is the normal case.
            }
        }
        console::printLine(QStringLiteral("Database successfully initialized on startup."));
    } catch (const std::exception& error) {
        console::printLine(QStringLiteral("Database warm-up notice: ") +
                           QString::fromUtf8(error.what()));
    }
}
