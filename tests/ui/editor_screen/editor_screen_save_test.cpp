/*
 * Follows the save and cancel buttons through to the database and the navigator. A test opens the
 * screen, clicks, then reads the stored columns and the result the screen closed with: true after
 * a save, an invalid value otherwise. Saving is asynchronous, so tests look at the saving state
 * right after the click and wait before they judge the outcome. Refused, failed and late saves are
 * covered as well as successful ones.
 */
#include "editor_screen_fixture.h"
#include "store/database_error.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

TEST_F(EditorScreenTest, savingANewTaskStoresItsDeltaAndClosesWithTrue) {
    open({std::nullopt, std::nullopt, "2025-03-01", EntryType::Task, std::nullopt});
    screen->editor().setRichDocument(RichDocument::fromJsonText(
        R"([{"insert":"Buy "},{"insert":"milk","attributes":{"bold":true}},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
    // The blanks around the address must be gone from the stored ASSIGNED_TO.
    screen->shareField().setText("  ann@example.test ");
    screen->saveButton().click();
    // Must be read straight after the click, before events run and the save can answer.
    EXPECT_TRUE(screen->isSaving());
    EXPECT_FALSE(screen->saveButton().isVisible()) << "the indicator stands in its place";

    EXPECT_EQ(closedWith(), QVariant(true));
    EXPECT_EQ(
        stored("ENTRYCONTENT"),
        QStringList(
            R"([{"insert":"Buy "},{"insert":"milk","attributes":{"bold":true}},{"insert":"\n","attributes":{"list":"unchecked"}}])"));
    EXPECT_EQ(stored("ASSIGNED_TO"), QStringList("ann@example.test"));
    // The entry type is stored as a number, 1 for a task.
    EXPECT_EQ(stored("ENTRY_TYPE"), QStringList("1"));
    EXPECT_EQ(stored("ISDIRTY"), QStringList("1"));
    EXPECT_TRUE(stored("ENTRYDATE").value(0).startsWith("2025-03-01"));
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(EditorScreenTest, savingPlainTextUnchangedStoresItAsOneInsert) {
    // char(13, 10) is a carriage return and line feed, so the row holds the same text that is
    // opened below.
    database.prepareFile({"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ENTRY_TYPE) "
                          "VALUES ('17', 'one' || char(13, 10) || 'two', 0)"});
    openContent("one\r\ntwo");
    screen->saveButton().click();
    EXPECT_EQ(closedWith(), QVariant(true));
    // A single id shows that the save updated row 17 and did not add a second row.
    EXPECT_EQ(stored("ENTRYID"), QStringList("17"));
    EXPECT_EQ(stored("ENTRYCONTENT"), QStringList(R"([{"insert":"one\ntwo\n\n"}])"));
}

// Covers no content at all, one empty bullet line and two bare line breaks. The click must start
// no save, show no message and leave the screen open.
TEST_F(EditorScreenTest, emptyDocumentsAreNotSaved) {
    for (const QString& content :
         {QString(), QStringLiteral(R"([{"insert":"\n","attributes":{"list":"bullet"}}])"),
          QStringLiteral(R"([{"insert":"\n"},{"insert":"\n"}])")}) {
        SCOPED_TRACE(content.toStdString());
        open({std::nullopt, content, "2025-03-01", EntryType::Journal, std::nullopt});
        screen->saveButton().click();
        EXPECT_FALSE(screen->isSaving());
        // Gives a save that was started by mistake time to show itself before the checks below.
        testsupport::processEventsFor(std::chrono::milliseconds(100));
        EXPECT_EQ(navigator->top(), screen);
        EXPECT_EQ(message(), "");
        EXPECT_TRUE(stored("ENTRYID").isEmpty());
        // Closes the screen so that the next content starts from the base screen again.
        navigator->pop();
        EXPECT_FALSE(closedWith().isValid());
    }
}

TEST_F(EditorScreenTest, aLineOfSpacesIsNotEmptyAndIsSaved) {
    open({std::nullopt, QStringLiteral("   "), "2025-03-01", EntryType::Journal, std::nullopt});
    screen->saveButton().click();
    EXPECT_EQ(closedWith(), QVariant(true));
    // The spaces are dropped on loading, so the stored text is two line breaks; it still counts as
    // content, unlike an entry opened with none.
    EXPECT_EQ(stored("ENTRYCONTENT"), QStringList(R"([{"insert":"\n\n"}])"));
}

TEST_F(EditorScreenTest, aFailedSaveKeepsTheScreenOpenWithItsText) {
    // The trigger aborts every insert into the table, which makes the save fail inside the
    // database.
    database.prepareFile({"CREATE TRIGGER refuse BEFORE INSERT ON JOURNAL_ENTRIES BEGIN "
                          "SELECT RAISE(ABORT, 'refused'); END"});
    open({std::nullopt, QStringLiteral("Keep me"), "2025-03-01", EntryType::Journal, std::nullopt});
    screen->saveButton().click();
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }));
    EXPECT_EQ(message(), "Error saving entry.");
    EXPECT_EQ(navigator->top(), screen);
    EXPECT_TRUE(screen->saveButton().isVisible());
    EXPECT_EQ(plain(), "Keep me\n\n");
    EXPECT_TRUE(stored("ENTRYID").isEmpty());
}

TEST_F(EditorScreenTest, cancelClosesWithoutAResultAndWritesNothing) {
    openContent("Draft");
    // Replacing an empty range at 0 inserts text, so there is a real change for cancel to drop.
    screen->editor().replaceRange(0, 0, "More ");
    screen->cancelButton().click();
    EXPECT_FALSE(closedWith().isValid());
    EXPECT_TRUE(stored("ENTRYID").isEmpty());
}

TEST_F(EditorScreenTest, aSaveStillRunningWhenTheScreenClosesFinishesSilently) {
    open({std::nullopt, QStringLiteral("Late"), "2025-03-01", EntryType::Journal, std::nullopt});
    screen->saveButton().click();
    ASSERT_TRUE(screen->isSaving());
    // Becomes null when the screen is deleted; after the pop the raw pointer may dangle, so only
    // the guard is used.
    QPointer<EditorScreen> guard(screen);
    navigator->pop(); // closed by other means before the save answers
    // Gives a late close something to hit: if the finished save still popped the navigator, this
    // widget would be the one to go.
    auto* next = new QWidget;
    auto nextResult = navigator->push(next);
    // The closed screen's deletion is deferred, so the save answers while it still exists.
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isSaving(); }));
    // A read beside the save's writes may meet the file locked; that counts as not stored yet.
    const auto storedContent = [this] {
        try {
            return stored("ENTRYCONTENT");
        } catch (const DatabaseError&) {
            return QStringList();
        }
    };
    ASSERT_TRUE(waitUntil([&] { return !storedContent().isEmpty(); }));
    EXPECT_EQ(storedContent(), QStringList(R"([{"insert":"Late\n\n"}])"));
    EXPECT_EQ(navigator->top(), next) << "the closed editor must not close the next screen";
    EXPECT_EQ(message(), "");
    EXPECT_FALSE(closedWith().isValid());
    testsupport::processEventsFor(std::chrono::milliseconds(50)); // runs the deferred deletion
    EXPECT_TRUE(guard.isNull());
}

} // namespace
