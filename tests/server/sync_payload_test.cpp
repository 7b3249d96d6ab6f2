// The sync payload is read as a stream of JSON events, without building a document, and each row
// is written out once as it will be stored. These check that what comes out is what the JSON
// library would have written for the same rows, and that faults are raised in the service's order.
#include "sync_payload.h"
#include "wire.h"

#include <gtest/gtest.h>

using namespace jotvale::server;

namespace {

// Each text is escaped by appendJsonString and by Json::dump, and the two must agree byte for
// byte, including on what may stay as it is, such as the slash, \x7f and UTF-8 of two to four
// bytes.
TEST(JsonText, stringsAreEscapedAsTheJsonLibraryWritesThem) {
    // The NUL case gives its length of 14, because a string built from the bare literal would end
    // before the NUL, at "a NUL ", and test nothing.
    const std::string cases[] = {
        "",
        "plain text",
        "quote \" and backslash \\ and slash /",
        "controls \b\f\n\r\t and \x01\x1f\x7f",
        std::string("a NUL \0 inside", 14),
        "\xC3\xA9t\xC3\xA9 \xE2\x9A\xA0 \xF0\x9F\x93\x93",
        "\\u0041 stays as six characters",
        R"([{"insert":"nested \"JSON\"\n"}])",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(Json(text).dump());
        // Starts with text already in the buffer, so that a writer that clears or overwrites its
        // output fails even for the empty string.
        std::string out = "prefix";
        appendJsonString(out, text);
        EXPECT_EQ(out, "prefix" + Json(text).dump());
    }
}

std::vector<UploadedRow> rowsOf(const std::string& payloadText, RowKind kind) {
    return SyncPayload::read(payloadText).rows(kind);
}

TEST(SyncPayload, rowsComeOutWithTheirKindsMembersInWireOrderAndDefaultsFilledIn) {
    const struct {
        const char* what;
        RowKind kind;
        std::string payload;
        std::string body;
    } cases[] = {
        {"entry with members out of order, unknown ones and escapes", RowKind::Entry,
         R"({"ClientChanges":[{"IsHidden":1,"Extra":{"AppUUID":"not this"},"EntryContent":"a\"b\u00e9\n",)"
         R"("AppUUID":"7","SyncFlags":null,"EntryType":-3,"IsDeleted":18446744073709551615}]})",
         R"({"AppUUID":"7","EntryContent":"a\"bé\n","EntryDate":"1900-01-01T00:00:00",)"
         R"("IsHidden":1,"UpdatedAt":"1900-01-01T00:00:00","EntryType":-3,"RecurrenceRule":"NONE",)"
         R"("WeekendBehavior":0,"AssignedTo":"","ParentEntryId":"","IsDeleted":18446744073709551615,)"
         R"("SyncFlags":"000000000000000"})"},
        {"reminder: the last of repeated members counts, absent dates stay null", RowKind::Reminder,
         R"({"ClientReminders":[{"ReminderID":"r","Hour":5,"Hour":7,"TargetDay":null}]})",
         R"({"ReminderID":"r","Title":"","Body":"","Hour":7,"Minute":0,"RecurrenceRule":"NONE",)"
         R"("TargetYear":null,"TargetMonth":null,"TargetDay":null,"Weekdays":"","ShiftToFriday":0,)"
         R"("ShowOnCalendar":1,"UpdatedAt":"1900-01-01T00:00:00","IsDeleted":0,)"
         R"("SyncFlags":"000000000000000","IsActive":1})"},
        {"link", RowKind::Url, R"({"ClientUrls":[{"UrlID":"u","Url":"https://example.org/?a=1&b"}]})",
         R"({"UrlID":"u","Title":"","Url":"https://example.org/?a=1&b",)"
         R"("UpdatedAt":"1900-01-01T00:00:00","IsDeleted":0})"},
        {"notebook, the list named twice: the last counts", RowKind::Notebook,
         R"({"ClientNotebooks":[{"NotebookID":"old"}],"ClientNotebooks":[{"NotebookID":"n","SortOrder":2}]})",
         R"({"NotebookID":"n","Name":"","QueryPayload":"","Icon":"","SortOrder":2,)"
         R"("UpdatedAt":"1900-01-01T00:00:00","IsDeleted":0})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = rowsOf(c.payload, c.kind);
        // Stops the test on a wrong count, since rows[0] need not exist. For the notebooks it also
        // shows that the two lists were not joined, which would give two rows.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].body, c.body);
        // Takes the id from the first member of the expected body, which works only while Json
        // keeps members in the order of the text: sorted by name, a reminder would begin with Body
        // instead of ReminderID.
        EXPECT_EQ(rows[0].id, Json::parse(c.body).begin().value().get<std::string>());
        EXPECT_FALSE(rows[0].outOfRange);
    }
}

// A field out of range still yields its row, with outOfRange set, where a wrong type raises a
// fault. High but valid values, 23:59 on 9999-12-31, are accepted, and a null year does not count
// as out of range.
TEST(SyncPayload, outOfRangeReminderFieldsAreMarkedNotRefused) {
    const struct {
        const char* fields;
        bool outOfRange;
    } cases[] = {
        {R"("Hour":23,"Minute":59,"TargetYear":9999,"TargetMonth":12,"TargetDay":31)", false},
        {R"("Hour":99)", true},
        {R"("Minute":-1)", true},
        {R"("TargetMonth":0)", true},
        {R"("TargetDay":32)", true},
        {R"("TargetYear":18446744073709551615)", true},
        {R"("TargetYear":null,"Hour":0)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        const auto rows = rowsOf(std::string(R"({"ClientReminders":[{"ReminderID":"r",)") +
                                     c.fields + "}]}",
                                 RowKind::Reminder);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].outOfRange, c.outOfRange);
    }
}

// Turns a fault into text that can be compared like a value. Only BadRequest is caught; another
// exception leaves the function and fails the test instead of passing for a fault.
std::string faultOf(const std::function<void()>& ask) {
    try {
        ask();
    } catch (const BadRequest& e) {
        return e.what();
    }
    return "<no fault>";
}

// Faults are raised when the member is asked for: a faulty reminder earlier in the text than a
// faulty entry is still reported after it, as the service asks for entries first.
TEST(SyncPayload, eachMemberReportsItsOwnFirstFaultWhenAskedFor) {
    // The read must succeed although every member in the text is faulty, because the text is valid
    // JSON. ClientChanges has three bad elements: the array at index 1 is reported ahead of the
    // empty id at 2 and the true at 3.
    SyncPayload payload = SyncPayload::read(
        R"({"ClientReminders":[{"ReminderID":"r"},{"ReminderID":"s","Hour":"9"}],)"
        R"("ClientUrls":{"UrlID":"u"},"UserID":"7","LastSyncTime":5,)"
        R"("ClientChanges":[{"AppUUID":"1"},[1],{"AppUUID":""},{"AppUUID":"2","IsHidden":true}],)"
        R"("ClientNotebooks":[{"NotebookID":"n","Name":{"deep":[[["x"]]]}}]})");
    const struct {
        const char* what;
        // The lambdas hold payload by reference and run one after another on the same object, so a
        // fault raised for one member must not spoil the next answer. DeviceId is absent from the
        // text and is reported in the same words as LastSyncTime, which has the wrong type.
        std::function<void()> ask;
        const char* fault;
    } cases[] = {
        {"user id", [&] { payload.userId(); }, R"("UserID" must be a whole number)"},
        {"sync time", [&] { payload.lastSyncTime(); }, R"("LastSyncTime" must be a string)"},
        {"device", [&] { payload.deviceId(); }, R"("DeviceId" must be a string)"},
        {"entries", [&] { payload.rows(RowKind::Entry); }, "ClientChanges[1] must be an object"},
        {"reminders", [&] { payload.rows(RowKind::Reminder); },
         "ClientReminders[1].Hour has the wrong type"},
        {"links", [&] { payload.rows(RowKind::Url); }, R"("ClientUrls" must be an array)"},
        {"notebooks", [&] { payload.rows(RowKind::Notebook); },
         "ClientNotebooks[0].Name has the wrong type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(faultOf(c.ask), c.fault);
    }
    EXPECT_EQ(faultOf([] { SyncPayload::read(R"({"UserID":18446744073709551615})").userId(); }),
              R"("UserID" is out of range)");
    EXPECT_EQ(faultOf([] {
                  SyncPayload::read(R"({"ClientChanges":[{"AppUUID":""}]})").rows(RowKind::Entry);
              }),
              "ClientChanges[0].AppUUID must not be empty");
    EXPECT_EQ(faultOf([] {
                  SyncPayload::read(R"({"ClientUrls":[{"UrlID":"u\u0000"}]})").rows(RowKind::Url);
              }),
              "ClientUrls[0].UrlID must be at most 200 bytes without NUL characters");
}

TEST(SyncPayload, unreadableTextsAreRefusedAtOnce) {
    // With the surrounding object, 33 arrays make 34 levels. The brackets are balanced, so in the
    // plain case depth is the only reason to refuse the text.
    const std::string deep = std::string(33, '[') + std::string(33, ']');
    const struct {
        const char* what;
        std::string text;
        const char* fault;
    } cases[] = {
        {"not JSON", "{oops", R"("syncPayloadJson" is not valid JSON)"},
        {"not an object", "[1,2]", R"("syncPayloadJson" is not a JSON object)"},
        {"too deep", R"({"Junk":)" + deep + "}", R"("syncPayloadJson" is nested too deeply)"},
        // Broken before the depth is reached: refused for the depth all the same.
        {"broken, then too deep", R"({"a":tru, "Junk":)" + deep + "}",
         R"("syncPayloadJson" is nested too deeply)"},
        {"trailing text", R"({"a":1} x)",
         R"("syncPayloadJson" is not valid JSON)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(faultOf([&] { SyncPayload::read(c.text); }), c.fault);
    }
    // Thirty-one arrays inside the object make 32 levels, which must still be accepted.
    const std::string deepest = std::string(31, '[') + std::string(31, ']');
    EXPECT_NO_THROW(SyncPayload::read(R"({"Junk":)" + deepest + "}"));
}

TEST(WrappedPayload, theLastOccurrenceOfTheMemberCountsAndNestedOnesAreNotIt) {
    // The returned text is not itself checked as JSON, as "second" shows. Where "first" is
    // followed by 5, the later value decides and is refused, with no return to the earlier string.
    const struct {
        const char* body;
        const char* result; // the payload text, or the fault
    } cases[] = {
        {R"({"p":"{}"})", "{}"},
        {R"({"p":"first","p":"second"})", "second"},
        {R"({"p":"first","p":5})", R"("p" must be a string holding the payload)"},
        {R"({"q":{"p":"inner"}})", R"("p" must be a string holding the payload)"},
        {R"({"q":{"p":"inner"},"p":"outer"})", "outer"},
        {R"(["p"])", "The request body is not a JSON object"},
        {R"({"p":"x"} trailing)", "The request body is not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        std::string result;
        try {
            result = unwrapPayload(c.body, "p");
        } catch (const BadRequest& e) {
            result = e.what();
        }
        EXPECT_EQ(result, c.result);
    }
}

} // namespace

namespace {

// The usual body is read by a short path of its own; whatever it accepts must read exactly as the
// JSON library reads it, and whatever it does not know goes to the general reader.
TEST(WrappedPayload, theShortPathReadsEveryBodyAsTheJsonLibraryDoes) {
    const std::string bodies[] = {
        R"({"p":"plain"})",
        " \t\r\n{ \"p\" :\n\"spaced\" }\n ",
        R"({"p":"escapes \" \\ \/ \b \f \n \r \t \u0000 \u00e9 \u20AC \ud83d\udcd3"})",
        "{\"p\":\"UTF-8 \xC3\xA9 \xE2\x82\xAC \xED\x9F\xBF \xEE\x80\x80 \xF0\x9F\x93\x93 \xF4\x8F\xBF\xBF\"}",
        // Decoded in the body's own memory: escapes first and last, and nothing at all.
        R"({"p":"\ud83d\udcd3\n\u0041\"\\"})",
        R"({"p":""})",
        // A payload as a client writes one: JSON text inside the JSON string.
        Json{{"p", Json{{"ClientChanges", Json::array({Json{{"EntryContent",
                                                             "[{\"insert\":\"a \\ \u00e9 \U0001F4D3\\n\"}]"}},
                                                        Json{{"EntryContent", "\u00e9\u20ac\n\t"}}})}}
                        .dump()}}
            .dump(),
        // Not JSON, each in its own way: the general reader refuses them.
        "{\"p\":\"overlong \xC0\x80\"}",
        "{\"p\":\"encoded surrogate \xED\xA0\x80\"}",
        "{\"p\":\"beyond Unicode \xF4\x90\x80\x80\"}",
        "{\"p\":\"cut short \xE2\x82\"}",
        "{\"p\":\"lone continuation \x80\"}",
        "{\"p\":\"raw control \x01\"}",
        R"({"p":"lone low surrogate \udc00"})",
        R"({"p":"high surrogate alone \ud83d x"})",
        R"({"p":"high surrogate, then no low one \ud83d\u0041"})",
        R"({"p":"bad escape \x"})",
        R"({"p":"short hex \u12"})",
        R"({"p":"unterminated)",
        R"({"p":"x"} trailing)",
        R"({"p":"x",})",
        // Valid, but beyond the short path: the general reader takes them.
        R"({"p":"x","q":1})",
        R"({"\u0070":"escaped member name"})",
        R"({"q":1,"p":"second member"})",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        // The last argument turns exceptions off, so text the library refuses comes back as a
        // discarded value that the checks below can ask about.
        const Json parsed = Json::parse(body, nullptr, false);
        std::string result;
        try {
            result = unwrapPayload(body, "p");
        } catch (const BadRequest& e) {
            // A refusal is right only where the library refuses the text too or finds no "p" in
            // it. The loop then moves on, as there is no result to compare.
            EXPECT_TRUE(parsed.is_discarded() || !parsed.contains("p")) << e.what();
            continue;
        }
        ASSERT_FALSE(parsed.is_discarded());
        EXPECT_EQ(result, parsed["p"].get<std::string>());
    }
}

} // namespace
