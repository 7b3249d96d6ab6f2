/*
 * Drives the editor controller's link handling from both ends: putting a link in through the
 * prompt, and following one to a preview or to the URL launcher. An insertion test loads the
 * screen's script, runs the task to its end and reads what the recording screen collected. The
 * following tests share a fixture that stores its rows first and then opens an editor, so entry
 * addresses are looked up in a real table. Recorders add up over a whole test, so loops clear what
 * they compare per case.
 */
#include "editor_fixture.h"

namespace {

using testsupport::runTask;
using Link = RecordingEditorScreen::Link;

TEST_F(EditorTest, insertLinkOffersTheSelectionAndInsertsTheCleanedAnswer) {
    struct Case {
        QString selected;
        LinkAnswer typed;
        Link inserted;
    };
    const Case cases[] = {
        {"this", {" that page ", "example.com/page"}, {"that page", "example.com/page"}},
        {"", {"there", "https://http://example.com"}, {"there", "http://example.com"}},
        {"", {"there", "http://https://example.com"}, {"there", "https://example.com"}},
        {"", {"x", "  https://example.com/a?b=1  "}, {"x", "https://example.com/a?b=1"}},
        {"", {"mail", "mailto:ann@example.test"}, {"mail", "mailto:ann@example.test"}},
    };
    EditorController& editor = openNew();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.address.toStdString());
        // One editor and one screen serve all cases; without the clearing, the second case would
        // find two prompts.
        screen.prompts.clear();
        screen.links.clear();
        screen.briefs.clear();
        screen.script = {c.typed};
        runTask(editor.insertLink(c.selected));
        ASSERT_EQ(screen.prompts.size(), 1u);
        EXPECT_EQ(screen.prompts[0].title, c.selected);
        EXPECT_EQ(screen.prompts[0].address, "https://");
        EXPECT_EQ(screen.links, QList<Link>({c.inserted}));
        EXPECT_EQ(briefTexts(), QStringList("Link inserted!"));
    }
}

TEST_F(EditorTest, insertLinkPromptRefusesBlankFieldsAndCancellingInsertsNothing) {
    EditorController& editor = openNew();
    // Refused answers keep the prompt open; the script then runs out, which cancels.
    screen.script = {{"   ", "https://example.com"}, {"Title", "  "}};
    runTask(editor.insertLink(QString()));
    // Blanks do not count as text: the first answer fails on its title, the second on its address,
    // which makes 2.
    EXPECT_EQ(screen.refused, 2);
    EXPECT_TRUE(screen.links.isEmpty());
    EXPECT_TRUE(screen.briefs.isEmpty());
}

TEST_F(EditorTest, aLinkAnsweredAfterTheScreenClosedIsNotInserted) {
    EditorController& editor = openNew();
    screen.script = {{"Docs", "https://docs.example.test"}};
    // The close happens while the prompt is still pending, and the scripted answer is returned
    // afterwards. So a valid answer does arrive, and only the closed state can keep it out.
    screen.whileAsking = [&editor] { editor.close(); };
    runTask(editor.insertLink(QString()));
    EXPECT_TRUE(screen.links.isEmpty());
    EXPECT_TRUE(screen.briefs.isEmpty());
}

class LinkFollowingTest : public EditorTest {
protected:
    // Entry 42 is marked hidden, so previewing it also shows that the flag does not stop a link.
    // The doubled quotes are SQL escaping: the third id is stored as x' OR '1'='1.
    LinkFollowingTest() {
        database.prepareFile(
            {"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ISHIDDEN) VALUES ('42', "
             "'[{\"insert\":\"Linked \"},{\"insert\":\"words\",\"attributes\":{\"italic\":true}},"
             "{\"insert\":\"\\n\"}]', 1)",
             "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('43', "
             "'[Alarm: 08:00] <b>tea</b>')",
             "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('x'' OR ''1''=''1', "
             "'quoted id')"});
        openNew();
    }
};

TEST_F(LinkFollowingTest, entryLinksShowTheLinkedEntrysContentReadOnly) {
    const QString linked =
        R"([{"insert":"Linked "},{"insert":"words","attributes":{"italic":true}},{"insert":"\n"}])";
    struct Case {
        QString address;
        QString shown;
    };
    const Case cases[] = {
        {kServerBase + "/entry/42", linked},
        {"https://" + kServerBase + "/entry/42", linked},
        // Not a Delta: shown as it is, markup included.
        {kServerBase + "/entry/43", R"([{"insert":"[Alarm: 08:00] <b>tea</b>\n"}])"},
        // The id is a value, never part of the statement.
        {kServerBase + "/entry/x' OR '1'='1", R"([{"insert":"quoted id\n"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        screen.previews.clear();
        runTask(controller->followLink(c.address));
        EXPECT_EQ(screen.previews, QStringList(c.shown));
    }
    EXPECT_TRUE(launcher.asked.isEmpty());
    EXPECT_TRUE(screen.briefs.isEmpty());
}

TEST_F(LinkFollowingTest, entryLinksWithoutARowSayTheEntryIsGone) {
    // Everything after "/entry/" is taken as the id, so "42/" and "42?x=1" do not find row 42, and
    // an empty rest is still an entry link.
    for (const QString& rest :
         {QStringLiteral("999"), QStringLiteral("42/"), QStringLiteral("42?x=1"), QString()}) {
        SCOPED_TRACE(rest.toStdString());
        screen.briefs.clear();
        runTask(controller->followLink(kServerBase + "/entry/" + rest));
        EXPECT_EQ(screen.briefs,
                  QList<ScriptedAsker::Brief>({{"Linked entry no longer exists.", BriefTone::Plain,
                                                ScreenAsker::kBriefDurationMs}}));
    }
    EXPECT_TRUE(screen.previews.isEmpty());
    EXPECT_TRUE(launcher.asked.isEmpty());
}

TEST_F(LinkFollowingTest, otherAddressesGoToTheLauncherWhenItHasAProgramForThem) {
    // Differs from the server's address only in the scheme, which is enough to make it an ordinary
    // link although row 42 exists.
    runTask(controller->followLink(QStringLiteral("http://sync.example.test/entry/42")));
    runTask(controller->followLink(QStringLiteral("https://https://example.com/a")));
    runTask(controller->followLink(QStringLiteral("http://exa mple.com"))); // not a valid address
    EXPECT_EQ(launcher.asked,
              QStringList({"http://sync.example.test/entry/42", "https://example.com/a"}));
    EXPECT_EQ(launcher.launched,
              QStringList({"http://sync.example.test/entry/42", "https://example.com/a"}));

    launcher.openable = false;
    runTask(controller->followLink(QStringLiteral("https://example.org")));
    runTask(controller->followLink(std::nullopt));
    // The launcher was asked about example.org but could not open it, and the missing address
    // never reached it: 2 + 1 asked, still 2 launched.
    EXPECT_EQ(launcher.asked.size(), 3);
    EXPECT_EQ(launcher.launched.size(), 2);
    EXPECT_TRUE(screen.previews.isEmpty());
    EXPECT_TRUE(screen.briefs.isEmpty());
}

TEST_F(LinkFollowingTest, linksInsideThePreviewGoStraightToTheLauncher) {
    controller->openFromPreview(kServerBase + "/entry/42");
    EXPECT_EQ(launcher.launched, QStringList(kServerBase + "/entry/42"));
    EXPECT_TRUE(screen.previews.isEmpty());
}

TEST_F(LinkFollowingTest, aFailedLookupIsPrintedAndShowsNothing) {
    // The table goes after the fixture opened the editor, so it is the lookup that fails. Unlike a
    // missing row, this gives no message on the screen.
    database.prepareFile({"DROP TABLE JOURNAL_ENTRIES"});
    runTask(controller->followLink(kServerBase + "/entry/42"));
    const QStringList lines = console.linesStartingWith("Error loading linked entry: ");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("no such table")) << lines[0].toStdString();
    EXPECT_TRUE(screen.previews.isEmpty());
    EXPECT_TRUE(screen.briefs.isEmpty());
}

TEST_F(LinkFollowingTest, aLookupThatEndsAfterTheScreenClosedShowsNothing) {
    // One id is found and one is not, since an open screen would answer them differently: a
    // preview or a message.
    for (const QString& id : {QStringLiteral("42"), QStringLiteral("999")}) {
        SCOPED_TRACE(id.toStdString());
        openNew();
        DatabaseHold hold(database.database());
        // The task runs at once up to its first wait, here the held database thread, so close()
        // falls between the question and its result.
        QCoro::Task<> following = controller->followLink(kServerBase + "/entry/" + id);
        controller->close();
        hold.release();
        runTask(std::move(following));
    }
    EXPECT_TRUE(screen.previews.isEmpty());
    EXPECT_TRUE(screen.briefs.isEmpty());
}

} // namespace
