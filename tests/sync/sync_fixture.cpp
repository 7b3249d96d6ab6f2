#include "sync_fixture.h"

#include "store/schema.h"

SyncTest::SyncTest()
    : clock(std::make_shared<SettableClock>(
          QDateTime(QDate(2025, 3, 1), QTime(10, 20, 30), QTimeZone("Europe/Berlin")),
          "Europe/Berlin"))
    , appInfo(std::make_shared<FixedAppInfo>())
    , m_preferences(std::make_shared<SettingsPreferencesStore>()) {
    ServerAccess access;
    access.preferences = m_preferences;
    access.http = std::make_shared<NetworkHttpClient>();
    access.clock = clock;
    access.appInfo = appInfo;
    access.serverBaseUrl = server.baseUrl();
    m_service = std::make_unique<JournalService>(database.query(), std::move(access));
}

void SyncTest::seed(const QStringList& statements) {
    testsupport::runTask(database.query().genQuery());
    if (!database.columnsOf("JOURNAL_ENTRIES").contains("IS_PINNED"))
        rawExec(schema::startupColumnPatches().filter("IS_PINNED")); // as start-up adds it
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
