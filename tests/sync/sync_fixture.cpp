/*
 * Builds the service graph under test, fills its database, queues server replies and decodes
 * recorded requests. The payload travels as JSON text inside a JSON string, so both directions
 * encode or decode twice.
 */
#include "sync_fixture.h"

SyncTest::SyncTest()
    : graph({QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30), QTimeZone("Europe/Berlin")),
             "Europe/Berlin", server.baseUrl(), nullptr, nullptr, nullptr}) {}

void SyncTest::seed(const QStringList& statements) {
    // Must come first, because the statements work on the tables this call creates.
    graph.createStartupSchema();
    rawExec(statements);
}

nlohmann::ordered_json SyncTest::payloadOf(int index) const {
    const RecordedRequest& request = server.requests().at(index);
    const auto outer = nlohmann::ordered_json::parse(request.body.toStdString());
    return nlohmann::ordered_json::parse(outer.at("syncPayloadJson").get<std::string>());
}

void SyncTest::replyWith(const nlohmann::ordered_json& result) {
    nlohmann::ordered_json outer = nlohmann::ordered_json::object();
    outer["d"] = result.dump();
    server.enqueueJson(QByteArray::fromStdString(outer.dump()));
}
