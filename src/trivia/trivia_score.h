#pragma once

#include <QByteArray>
#include <QString>

// The result of a daily challenge as the server receives it.
struct ChallengeScore {
    QString targetDate; // local date YYYY-MM-DD
    qint64 userId = 0;
    int correctCount = 0;
    qint64 elapsedSeconds = 0;
};

// The body of a score submission: {"payloadJson": the score object's JSON text}, the score object
// with "TargetDate", "UserId", "UserName" ("User " and the id), "CorrectCount" and
// "ElapsedSeconds" in that order.
QByteArray scoreSubmissionBody(const ChallengeScore& score);

// The share of right answers as a whole percentage with "%": "0%" when nothing was answered,
// otherwise correct / (correct + incorrect) * 100 rounded to the nearest, halves away from zero.
QString winRateText(qint64 correct, qint64 incorrect);
