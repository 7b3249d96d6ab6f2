#include "trivia/trivia_score.h"

#include "sync/wire_json.h"

#include <nlohmann/json.hpp>

QByteArray scoreSubmissionBody(const ChallengeScore& score) {
    nlohmann::ordered_json object;
    object["TargetDate"] = score.targetDate.toStdString();
    object["UserId"] = score.userId;
    object["UserName"] = "User " + std::to_string(score.userId);
    object["CorrectCount"] = score.correctCount;
    object["ElapsedSeconds"] = score.elapsedSeconds;
    return wirejson::wrapPayload("payloadJson", object);
}

QString winRateText(qint64 correct, qint64 incorrect) {
    const qint64 total = correct + incorrect;
    if (total <= 0)
        return QStringLiteral("0%");
    // Whole-number arithmetic, so that exact halves are recognised: round(100c / t) with halves
    // away from zero is floor((200c + t) / 2t) for c >= 0.
    const qint64 percent = (200 * correct + total) / (2 * total);
    return QString::number(percent) + QLatin1Char('%');
}
