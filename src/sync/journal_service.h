#pragma once

#include <QCoroTask>
#include <QString>

class CQuery;

// Saving, hiding and syncing entries. Holds the query helper it runs on.
class JournalService {
public:
    explicit JournalService(CQuery& cQ) : m_cQ(cQ) {}

    // Brings an entries table of any age up to the columns and triggers that saving relies on.
    // Every step is tried on its own; nothing it meets is reported and nothing is thrown.
    QCoro::Task<> _verifySchemaExists();

private:
    // Runs one statement; false when it failed.
    QCoro::Task<bool> tryStatement(QString sql);
    // Runs one select; false when it failed.
    QCoro::Task<bool> probe(QString sql);

    CQuery& m_cQ;
};
