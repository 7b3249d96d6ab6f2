#pragma once

#include <QCoroTask>

class AppDatabase;
class CQuery;

// Opens the database (creating or upgrading its schema) with a first "SELECT 1", then tries the
// column additions that older files may lack. Never throws: a failed opening is printed as
// "Database warm-up notice: <error>" and the program goes on.
QCoro::Task<> warmUpDatabase(AppDatabase& db, CQuery& cQ);
