/*
 * Follows the links in an entry's text to the entries they name, first with the link search alone
 * and then through the drill-down on a test database. The search gives the ids in order of first
 * appearance and, for a Delta, the text of each link. Loading an anchor's children adds the anchor
 * to the trail and replaces the list with the linked entries, whose breadcrumbName is that link
 * text. Going back or jumping to a crumb shortens the trail and lists the level it ends at; with
 * the trail empty, that is the day list again.
 */
#include "home/child_links.h"
#include "home/entry_card_rules.h"
#include "home_fixture.h"

#include <nlohmann/json.hpp>

#include <functional>

namespace {

// A Delta whose runs carry the given (text, link) pairs, each followed by a line break.
QString deltaWithLinks(const QList<std::pair<QString, QString>>& runs) {
    // The ordered variant writes keys as they were added, insert before attributes; the default
    // json type would sort them.
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    for (const auto& [text, link] : runs) {
        delta.push_back(
            {{"insert", text.toStdString()}, {"attributes", {{"link", link.toStdString()}}}});
        // The double braces make an object. A single pair of braces around two strings would make
        // an array of two strings, which is no Delta run.
        delta.push_back({{"insert", "\n"}});
    }
    return QString::fromStdString(delta.dump());
}

QString linkTo(const QString& id) {
    return kLinkPrefix + id;
}

TEST(ChildLinks, deltaLinksAreListedOnceWithTheTextOfTheLastLink) {
    const ChildLinks links = childlinks::findChildLinks(
        deltaWithLinks({{"first", linkTo("5")},
                        {"web", "https://example.org/entry/9"},
                        {"plain http", "http://sync.example.test/entry/8"},
                        {" second ", linkTo("6")},
                        {"  last name  ", linkTo("5")},
                        {"slash", linkTo("7/")}}),
        kLinkPrefix);
    // Entry 5 keeps the place of its first link but takes the trimmed text of its last. Nothing
    // follows the slash in "7/", so that link adds an empty id.
    EXPECT_EQ(links.ids, QStringList({"5", "6", ""}));
    EXPECT_EQ(links.names.value("5"), "last name");
    EXPECT_EQ(links.names.value("6"), "second");
}

TEST(ChildLinks, onlyRunsWithInsertAndALinkAttributeCount) {
    // Four runs: a link without insert, an insert without link, attributes that are a string
    // rather than an object, and an image with a link. Only the last one counts, and its name is
    // the insert's JSON text.
    const QString content = R"([{"attributes":{"link":")" + linkTo("1") +
                            R"("}},{"insert":"x","attributes":{"bold":true}},)"
                            R"({"insert":"y","attributes":")" +
                            linkTo("2") +
                            R"("},{"insert":{"image":"a.png"},"attributes":{"link":")" +
                            linkTo("3") + R"("}}])";
    const ChildLinks links = childlinks::findChildLinks(content, kLinkPrefix);
    EXPECT_EQ(links.ids, QStringList({"3"}));
    EXPECT_EQ(links.names.value("3"), R"({"image":"a.png"})");
}

TEST(ChildLinks, plainTextIsScannedForThePrefixFollowedByDigits) {
    // The digits end the id, so "123abc" gives 123, the later 123 is a duplicate, and "x1" gives
    // nothing because no digit follows the prefix.
    const QString content = "see " + linkTo("123abc") + " and " + linkTo("x1") + ", " +
                            linkTo("123") + " then " + linkTo("45") + ".";
    const ChildLinks links = childlinks::findChildLinks(content, kLinkPrefix);
    EXPECT_EQ(links.ids, QStringList({"123", "45"}));
    EXPECT_TRUE(links.names.isEmpty());

    // A Delta with a raw line break inside a string is not JSON, so it is scanned as text.
    const QString broken =
        "[{\"insert\":\"a\nb\",\"attributes\":{\"link\":\"" + linkTo("77") + "\"}}]";
    // The card preview does read a Delta with such a line break, so the two readers treat the same
    // content differently. Here the closing quote ends the digits of 77.
    EXPECT_EQ(childlinks::findChildLinks(broken, kLinkPrefix).ids, QStringList({"77"}));
}

TEST(ChildLinks, jsonThatIsNotAListHasNoChildren) {
    // These parse as JSON, so they are not scanned as plain text even where a matching link stands
    // inside them.
    for (const QString& content : {QString(R"({"insert":")" + linkTo("1") + R"("})"),
                                   QStringLiteral("42"), QStringLiteral("\"") + linkTo("1") + "\""})
        EXPECT_TRUE(childlinks::findChildLinks(content, kLinkPrefix).ids.isEmpty())
            << content.toStdString();
}

class HomeDrillDown : public HomeTest {
protected:
    void load(const QString& id) { run(home().trail()._loadChildLinks(entryOf(id))); }
    QStringList trailIds() const {
        QStringList ids;
        for (const HomeEntry& entry : controller->trail().breadcrumbTrail())
            ids.append(entry.id);
        return ids;
    }
};

TEST_F(HomeDrillDown, anchorWithoutLinksListsNothing) {
    insert({{.id = "a", .content = "no links here"}, {.id = "b"}});
    // The list is filled first, so that finding it empty afterwards shows the drill-down cleared
    // it.
    run(home().list().clearFilterAndShowAll());
    load("a");
    EXPECT_EQ(trailIds(), QStringList({"a"}));
    EXPECT_TRUE(home().list().entries().isEmpty());
    EXPECT_FALSE(home().list().isLoading());
}

TEST_F(HomeDrillDown, childrenAreListedOnceInListOrderHiddenIncludedDeletedNot) {
    // The pinned c2 comes first although it is the oldest, then c4 of 4 March before c1 of 1
    // March. The deleted c3 is filtered out, c5 has no row, and the empty id from "c1/" matches
    // none.
    insert({{.id = "anchor",
             .content = deltaWithLinks({{"one", linkTo("c1")},
                                        {"again", linkTo("c1")},
                                        {"the pinned one", linkTo("c2")},
                                        {"gone", linkTo("c3")},
                                        {"hidden", linkTo("c4")},
                                        {"missing", linkTo("c5")},
                                        {"trailing", linkTo("c1/")}})},
            {.id = "c1", .date = "2025-03-01 09:00:00"},
            {.id = "c2", .date = "2025-01-01 09:00:00", .pinned = 1},
            {.id = "c3", .date = "2025-03-05 09:00:00", .deleted = 1},
            {.id = "c4",
             .date = "2025-03-04 09:00:00",
             .type = 1,
             .hidden = 1,
             .syncFlags = "100000000000000"}});
    load("anchor");
    EXPECT_EQ(listedIds(), QStringList({"c2", "c4", "c1"}));
    // The later of the two links to c1 names it; "trailing" belongs to the empty id.
    EXPECT_EQ(home().list().entries()[2].breadcrumbName, "again");
    EXPECT_EQ(cardrules::crumbLabel(home().list().entries()[0]), "the pinned one");
}

TEST_F(HomeDrillDown, plainTextLinkFindsItsEntryWhoseCrumbShowsThePreview) {
    insert({{.id = "anchor", .content = "Follow up: " + linkTo("123") + "b for details"},
            {.id = "123", .content = R"([{"insert":"Quarterly planning notes\n"}])"}});
    load("anchor");
    ASSERT_EQ(listedIds(), QStringList({"123"}));
    // Plain text has no link text to offer, so the crumb below falls back to the content's
    // preview, cut after fifteen characters.
    EXPECT_EQ(home().list().entries()[0].breadcrumbName, "");
    run(home().trail()._loadChildLinks(home().list().entries()[0]));
    EXPECT_EQ(cardrules::crumbLabel(home().trail().breadcrumbTrail().last()), "Quarterly plann...");
}

TEST_F(HomeDrillDown, crumbsAndBackWalkUpTheTrail) {
    insert({{.id = "A", .content = deltaWithLinks({{"to B", linkTo("B")}})},
            {.id = "B", .content = deltaWithLinks({{"to C", linkTo("C")}})},
            {.id = "C", .content = deltaWithLinks({{"to D", linkTo("D")}})},
            {.id = "D"}});
    run(home().list().clearFilterAndShowAll());
    load("A");
    run(home().trail()._loadChildLinks(home().list().entries()[0]));
    run(home().trail()._loadChildLinks(home().list().entries()[0]));
    ASSERT_EQ(trailIds(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(listedIds(), QStringList({"D"}));

    // Crumbs count from 0, so this keeps A and B, drops C and lists the children of B again.
    run(home().trail()._jumpToBreadcrumb(1));
    EXPECT_EQ(trailIds(), QStringList({"A", "B"}));
    EXPECT_EQ(listedIds(), QStringList({"C"}));
    // The link text stays with the crumb after the jump; without it the label would come from the
    // content of B.
    EXPECT_EQ(home().trail().breadcrumbTrail().last().breadcrumbName, "to B");

    // The call answers at once whether there was a level to leave, while the list is read
    // afterwards, so the events have to settle before it is checked.
    EXPECT_TRUE(home().trail().goBackOneLevel());
    settle();
    EXPECT_EQ(trailIds(), QStringList({"A"}));
    EXPECT_EQ(listedIds(), QStringList({"B"}));

    EXPECT_TRUE(home().trail().goBackOneLevel());
    settle();
    EXPECT_TRUE(trailIds().isEmpty());
    EXPECT_EQ(listedIds(), QStringList({"D", "C", "B", "A"}));
    EXPECT_FALSE(home().trail().goBackOneLevel());
}

TEST_F(HomeDrillDown, failedChildQueryKeepsTheListAndTheNewAnchor) {
    insert({{.id = "A", .content = deltaWithLinks({{"to B", linkTo("B")}})}, {.id = "B"}});
    run(home().list().clearFilterAndShowAll());
    // Fetched while the table still exists, so that the child query is the step that fails.
    const HomeEntry anchor = entryOf("A");
    database.prepareFile({"DROP TABLE JOURNAL_ENTRIES"});
    run(home().trail()._loadChildLinks(anchor));
    // The anchor stays on the trail although its children could not be read, while the list still
    // shows the day's rows.
    EXPECT_EQ(trailIds(), QStringList({"A"}));
    EXPECT_EQ(listedIds(), QStringList({"B", "A"}));
    EXPECT_FALSE(home().list().isLoading());
    EXPECT_EQ(console.linesStartingWith("Error loading linked entries: ").size(), 1);
}

TEST_F(HomeDrillDown, refreshResumeAndASavedEditEndTheDrillDown) {
    insert({{.id = "A", .content = deltaWithLinks({{"to B", linkTo("B")}})}, {.id = "B"}});
    // A failed ASSERT in here leaves only the lambda, not the test. Each way out empties the
    // trail, so every one needs a new drill-down before it.
    const auto drillDown = [&] {
        load("A");
        ASSERT_EQ(trailIds(), QStringList({"A"}));
    };

    drillDown();
    run(home().list()._refreshDashboard());
    EXPECT_TRUE(trailIds().isEmpty());
    EXPECT_EQ(listedIds(), QStringList({"B", "A"}));

    drillDown();
    run(home()._handleAppResume());
    settle();
    EXPECT_TRUE(trailIds().isEmpty());

    drillDown();
    // The editor's prepared answer of true stands for an edit that was saved.
    interactions.editorResults = {QVariant(true)};
    run(home().cards().openEntry(home().trail().breadcrumbTrail().last()));
    EXPECT_TRUE(trailIds().isEmpty());
}

TEST_F(HomeDrillDown, everyCommandThatLoadsTheDayListEndsTheDrillDown) {
    insert({{.id = "A", .content = deltaWithLinks({{"to B", linkTo("B")}})}, {.id = "B"}});
    struct Case {
        const char* name;
        // A QCoro::Task starts running when it is created, so the table holds functions; stored
        // tasks would all start before the first drill-down.
        std::function<QCoro::Task<>()> command;
    };
    // The search text matches the link inside the content of A, which is why A is expected in the
    // results. Index -1 means the day list above the first crumb.
    const Case cases[] = {
        {"search text", [&] { return home().list().searchTextChanged("entry/B"); }},
        {"close search", [&] { return home().list().closeSearch(); }},
        {"type filter", [&] { return home().list()._updateFilterSelection("Journal"); }},
        {"cluttered", [&] { return home().list().toggleCluttered(); }},
        {"clear filter", [&] { return home().list().clearFilterAndShowAll(); }},
        {"day", [&] { return home().list().daySelected(clock->now(), clock->now()); }},
        {"notebook", [&] { return home().list().applyNotebookQuery(std::nullopt, ""); }},
        {"crumb of the day list", [&] { return home().trail()._jumpToBreadcrumb(-1); }},
    };
    for (const Case& c : cases) {
        load("A");
        ASSERT_EQ(trailIds(), QStringList({"A"})) << c.name;
        // With only B listed here, finding A after the command shows that the list was really
        // replaced and not just the trail cleared.
        ASSERT_EQ(listedIds(), QStringList({"B"})) << c.name;
        run(c.command());
        EXPECT_TRUE(trailIds().isEmpty()) << c.name;
        EXPECT_TRUE(listedIds().contains("A")) << c.name;
        EXPECT_FALSE(home().list().isLoading()) << c.name;
    }
}

} // namespace
