/*
 * Covers both halves of links on the editor screen: inserting them through a dialog and following
 * them. Insertion is tested with scripted answers for what reaches the document, and with the real
 * dialog for how its buttons behave. Following starts from an address: one under the server base's
 * entry path opens a read-only preview from the database, others go to a recording launcher. The
 * last test ties it together with a mouse click on a link in the text.
 */
#include "editor_screen_fixture.h"
#include "ui/common/dialog_asker.h"
#include "ui/common/insert_link_dialog.h"
#include "ui/editor_screen/linked_entry_dialog.h"

#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

using testsupport::runTask;

// Builds the expected Delta: plain text, the linked title, plain text. All three runs are written
// even when empty, so the surrounding texts must not be empty if the result is to match an export.
std::string linkedJson(const QString& before, const QString& title, const QString& address,
                       const QString& after) {
    DeltaJson delta = DeltaJson::array();
    delta.push_back({{"insert", utf8FromQString(before)}});
    delta.push_back(
        {{"insert", utf8FromQString(title)}, {"attributes", {{"link", utf8FromQString(address)}}}});
    delta.push_back({{"insert", utf8FromQString(after)}});
    return delta.dump();
}

// An address as entered in the dialog, and the link attribute expected in the document.
struct AddressCase {
    QString typed;
    QString stored;
};

TEST_F(EditorScreenTest, insertLinkUndoesOneDoubledSchemeAndTrims) {
    const AddressCase cases[] = {
        {"https://http://example.com", "http://example.com"},
        {"http://http://example.com", "http://example.com"},
        {"https://https://example.com", "https://example.com"},
        {"http://https://example.com", "https://example.com"},
        {"https://https://http://example.com", "https://http://example.com"},
        {"  https://example.com/a?b=1  ", "https://example.com/a?b=1"},
        {"mailto:ann@example.test", "mailto:ann@example.test"},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        openContent("Go \n");
        screen->editor().setSelection(3, 3);
        // The blanks around the title must go too: "there" is what the document holds.
        asker.script = {{" there ", c.typed}};
        runTask(screen->_showAddLinkDialog());
        // Loading trims the stored text, so the cursor stands on the empty second line.
        EXPECT_EQ(json(), linkedJson("Go\n", "there", c.stored, "\n"));
        // Closes this screen and collects its result before the next case opens another.
        navigator->pop();
        closedWith();
    }
}

TEST_F(EditorScreenTest, insertLinkReplacesTheSelectionAndLeavesTheCursorAfterTheTitle) {
    openContent("Read this now");
    screen->editor().setSelection(9, 5); // "this", selected backwards
    asker.script = {{"that page", "example.com/page"}};
    runTask(screen->_showAddLinkDialog());
    ASSERT_EQ(asker.prompts.size(), 1u);
    // The prompt is filled with the selected text, in reading order although it was selected
    // backwards, and with a bare scheme as the address.
    EXPECT_EQ(asker.prompts[0].title, "this");
    EXPECT_EQ(asker.prompts[0].address, "https://");
    // An address without a scheme is stored as typed; a scheme is added only when the link is
    // followed.
    EXPECT_EQ(json(), linkedJson("Read ", "that page", "example.com/page", " now\n\n"));
    // The nine characters of "that page" replace "this" at 5, so the cursor ends at 14.
    EXPECT_EQ(screen->editor().selection().base, 14);
    EXPECT_EQ(screen->editor().selection().extent, 14);
    EXPECT_EQ(message(), "Link inserted!");
}

TEST_F(EditorScreenTest, insertLinkWithAnEmptyTitleOrAddressKeepsAskingAndChangesNothing) {
    openContent("Text");
    screen->editor().setSelection(4, 4);
    // Blanks count as empty: one answer fails by its title, the other by its address.
    asker.script = {{"   ", "https://example.com"}, {"Title", "  "}};
    runTask(screen->_showAddLinkDialog());
    EXPECT_EQ(asker.refused, 2);
    EXPECT_EQ(json(), R"([{"insert":"Text\n\n"}])");
    EXPECT_EQ(message(), "");
}

// The Insert Link dialog that is open over the screen. A dialog that has closed is deleted only
// once control returns to the event loop, so it may still be among the screen's children.
InsertLinkDialog* openLinkDialog(const EditorScreen& screen) {
    for (InsertLinkDialog* dialog : screen.findChildren<InsertLinkDialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST_F(EditorScreenTest, insertLinkDialogStaysOpenUntilBothFieldsHoldText) {
    openContent("x");
    DialogAsker dialogs(screen, *messages);
    // The last member is the check that decides whether an answer is accepted; the dialog may
    // close with Insert only when it returns true.
    LinkPrompt prompt{"Chosen", "https://", [](const QString& title, const QString& address) {
                          return !title.trimmed().isEmpty() && !address.trimmed().isEmpty();
                      }};
    // The task starts running at the call, so the dialog is already open here, and the test can
    // work it before waiting for the answer.
    QCoro::Task<std::optional<LinkAnswer>> asking = dialogs.askForLink(prompt);
    InsertLinkDialog* dialog = openLinkDialog(*screen);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Insert Link");
    EXPECT_EQ(dialog->titleField().text(), "Chosen");
    EXPECT_EQ(dialog->addressField().text(), "https://");
    EXPECT_EQ(dialog->titleField().accessibleName(), "Link Text / Title");
    EXPECT_EQ(dialog->addressField().accessibleName(), "URL");
    // The address is still filled, so the blank title alone must keep the dialog open.
    dialog->titleField().setText("  ");
    dialog->insertButton().click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->titleField().setText("Docs");
    dialog->addressField().setText("https://docs.example.test");
    dialog->insertButton().click();
    EXPECT_FALSE(dialog->isVisible());
    const std::optional<LinkAnswer> answer = runTask(std::move(asking));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->title, "Docs");
    EXPECT_EQ(answer->address, "https://docs.example.test");

    // The same prompt again, this time cancelled: the answer is then an empty optional, not one
    // with empty fields.
    QCoro::Task<std::optional<LinkAnswer>> cancelled = dialogs.askForLink(prompt);
    dialog = openLinkDialog(*screen);
    ASSERT_NE(dialog, nullptr);
    dialog->cancelButton().click();
    EXPECT_FALSE(runTask(std::move(cancelled)).has_value());
}

TEST_F(EditorScreenTest, linkButtonShowsTheBundledChainLinkInTheThemesTextColour) {
    openContent("x");
    ASSERT_FALSE(screen->linkButton().icon().isNull());
    // The drawing is scalable: every size asked for is drawn at that size, not scaled up.
    for (const int side : {16, 24, 48})
        EXPECT_EQ(screen->linkButton().icon().pixmap(side, side).size(), QSize(side, side));
    // Fetches the icon anew at each call, so a check after the palette change sees the redrawn
    // one.
    const auto pixelAt = [this](int x, int y) {
        return screen->linkButton().icon().pixmap(16, 16).toImage().pixelColor(x, y);
    };
    // In the 16-pixel glyph (5, 5) lies on the top of the left link and (0, 0) outside the glyph.
    EXPECT_EQ(pixelAt(5, 5).rgba(), screen->palette().color(QPalette::ButtonText).rgba());
    EXPECT_EQ(pixelAt(0, 0).alpha(), 0);

    QPalette changed = window.palette();
    changed.setColor(QPalette::ButtonText, QColor(200, 30, 40));
    // Set on the window, not the button: the colour must reach the icon through palette
    // inheritance.
    window.setPalette(changed);
    EXPECT_EQ(pixelAt(5, 5).rgba(), QColor(200, 30, 40).rgba());
}

// Adds two linked entries to the database: 42 is marked hidden and holds a Delta, 43 holds plain
// text that merely begins with a bracket like a JSON array.
class LinkFollowing : public EditorScreenTest {
protected:
    LinkFollowing() {
        database.prepareFile(
            {"INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT, ISHIDDEN) VALUES ('42', "
             "'[{\"insert\":\"Linked \"},{\"insert\":\"words\",\"attributes\":{\"italic\":true}},"
             "{\"insert\":\"\\n\"}]', 1)",
             "INSERT INTO JOURNAL_ENTRIES (ENTRYID, ENTRYCONTENT) VALUES ('43', "
             "'[Alarm: 08:00] <b>tea</b>')"});
        openContent("Editing");
    }
    // Null when no preview has been opened.
    LinkedEntryDialog* preview() const { return screen->findChild<LinkedEntryDialog*>(); }
};

TEST_F(LinkFollowing, entryLinksOpenAReadOnlyPreviewOfTheLinkedEntry) {
    struct Case {
        QString address;
        std::string shown;
    };
    // The second address has a doubled scheme and must lead to the same entry as the first. Entry
    // 42 opens although its row is marked hidden.
    const Case cases[] = {
        {kServerBase + "/entry/42",
         R"([{"insert":"Linked "},{"insert":"words","attributes":{"italic":true}},{"insert":"\n"}])"},
        {"https://" + kServerBase + "/entry/42",
         R"([{"insert":"Linked "},{"insert":"words","attributes":{"italic":true}},{"insert":"\n"}])"},
        // Not a Delta: shown as it is, markup included, without a line of its own added.
        {kServerBase + "/entry/43", R"([{"insert":"[Alarm: 08:00] <b>tea</b>\n"}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        runTask(screen->_handleLinkTap(c.address));
        LinkedEntryDialog* dialog = preview();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Linked Entry");
        EXPECT_EQ(dialog->view().richDocument().toJson(), c.shown);
        EXPECT_TRUE(dialog->view().isReadOnly());
        EXPECT_EQ(dialog->view().focusPolicy(), Qt::NoFocus);
        // Removes the preview from the screen's children, as otherwise the next round's search
        // could find this one.
        delete dialog;
    }
    EXPECT_TRUE(launcher.launched.isEmpty());
    // Entry 43 is not valid JSON, yet falling back to plain text must not log a decode error.
    EXPECT_TRUE(console.linesStartingWith("JSON Decode Error Caught: ").isEmpty());
}

TEST_F(LinkFollowing, entryLinksWithoutARowSayTheEntryIsGone) {
    // Whatever follows "/entry/" is the id as a whole, so "42/" and "42?x=1" find no row although
    // entry 42 exists.
    for (const QString& rest :
         {QStringLiteral("999"), QStringLiteral("42/"), QStringLiteral("42?x=1")}) {
        SCOPED_TRACE(rest.toStdString());
        messages->hide();
        runTask(screen->_handleLinkTap(kServerBase + "/entry/" + rest));
        EXPECT_EQ(message(), "Linked entry no longer exists.");
        EXPECT_EQ(preview(), nullptr);
    }
    EXPECT_TRUE(launcher.launched.isEmpty());
}

TEST_F(LinkFollowing, webLinksGoToTheLauncherWhenItCanOpenThem) {
    // The server base begins with https, so the same path under http is an ordinary web link and
    // goes out unchanged.
    runTask(screen->_handleLinkTap(QStringLiteral("http://sync.example.test/entry/42")));
    runTask(screen->_handleLinkTap(QStringLiteral("https://https://example.com/a")));
    EXPECT_EQ(launcher.launched,
              QStringList({"http://sync.example.test/entry/42", "https://example.com/a"}));
    EXPECT_EQ(preview(), nullptr);

    launcher.openable = false;
    runTask(screen->_handleLinkTap(QStringLiteral("https://example.org")));
    runTask(screen->_handleLinkTap(std::nullopt));
    // The two links above and example.org make three questions; the missing address adds none. The
    // refused link is not launched, so that count stays at two, and no message appears.
    EXPECT_EQ(launcher.asked.size(), 3);
    EXPECT_EQ(launcher.launched.size(), 2);
    EXPECT_EQ(message(), "");
}

TEST_F(LinkFollowing, ctrlClickInTheEditorFollowsTheLinkWithItsSchemeAdded) {
    screen->editor().setRichDocument(RichDocument::fromJsonText(
        R"([{"insert":"see "},{"insert":"site","attributes":{"link":" example.com "}},{"insert":"\n"}])"));
    QTextCursor cursor(screen->editor().document());
    // "site" begins at 4, so position 5 lies between its first two letters, and two pixels to the
    // right of it is still inside the link.
    cursor.setPosition(5);
    const QRect at = screen->editor().cursorRect(cursor);
    const QPoint point(at.x() + 2, at.center().y());
    // Clicks the same point twice, first without a modifier and then with Ctrl. Just one launch is
    // expected below, so the plain click must not follow the link.
    for (const auto modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        QMouseEvent press(QEvent::MouseButtonPress, point,
                          screen->editor().viewport()->mapToGlobal(point), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(screen->editor().viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point,
                            screen->editor().viewport()->mapToGlobal(point), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(screen->editor().viewport(), &release);
    }
    // Following the link may finish only after the click has been delivered, so events are handled
    // until the launcher has an address.
    ASSERT_TRUE(waitUntil([&] { return !launcher.launched.isEmpty(); }));
    // The stored " example.com " is trimmed and given the https scheme on the way out.
    EXPECT_EQ(launcher.launched, QStringList("https://example.com"));
}

} // namespace
