// The notebook query payload: a stored QUERY_PAYLOAD text is either refused with
// NotebookQueryError or read into a query whose payload reads back as the same query.
#include "fuzz_check.h"

#include "organisers/notebook_query.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzzcheck::require;
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::optional<NotebookQuery> query;
    try {
        query = NotebookQuery::fromPayloadText(QString::fromUtf8(input.data(), qsizetype(input.size())));
    } catch (const NotebookQueryError&) {
    }
    // The same rules hold for an already parsed map.
    try {
        const auto map = nlohmann::json::parse(input);
        std::optional<NotebookQuery> fromMap;
        try {
            fromMap = NotebookQuery::fromMap(map);
        } catch (const NotebookQueryError&) {
        }
        require(fromMap.has_value() == query.has_value() && (!fromMap || *fromMap == *query),
                "the payload text and its parsed map read alike", input);
    } catch (const nlohmann::json::exception&) {
    }
    if (!query)
        return 0;

    const QString payload = query->toPayloadText();
    std::optional<NotebookQuery> again;
    try {
        again = NotebookQuery::fromPayloadText(payload);
    } catch (const NotebookQueryError& error) {
        fuzzcheck::fail("a written payload reads back", input + "\n" + error.what());
    }
    require(*again == *query, "the written payload reads back as the same query",
            input + "\n" + payload.toStdString());
    require(again->toPayloadText() == payload, "writing the payload again changes nothing", input);
    require(NotebookQuery::fromMap(query->toMap()) == *query, "toMap and fromMap are inverse",
            input);
    return 0;
}
