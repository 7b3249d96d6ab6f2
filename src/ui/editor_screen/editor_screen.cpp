/*
 * Lays out the screen on which an entry is edited and ties its widgets to an EditorController,
 * which does the work behind them. The controller's initial document and share text fill the
 * editor and the field; on Save their present contents go back to it. Button and link actions
 * start as tasks on the controller, and its changed signal brings showState to swap the Save
 * button for a busy bar. The layout has to exist before content is loaded, and the controller is
 * closed both when the navigator closes the screen and on destruction.
 */
#include "ui/editor_screen/editor_screen.h"

#include "content/entry_content.h"
#include "ui/brief_messages.h"
#include "ui/common/dialog_asker.h"
#include "ui/editor/formatting_toolbar.h"
#include "ui/icons.h"
#include "ui/navigator.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame* line(QFrame::Shape shape, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

// Uses the asker passed in, or makes a DialogAsker of its own when there is none. m_asker is a
// reference to one of the two and the controller receives it, so the class must declare m_ownAsker
// before m_asker, and m_asker before m_controller.
EditorScreen::EditorScreen(EditorScreenParameters parameters, EditorScreenServices services,
                           QWidget* parent)
    : QWidget(parent)
    , m_navigator(services.navigator)
    , m_briefMessages(services.briefMessages)
    , m_ownAsker(services.asker ? nullptr
                                : std::make_unique<DialogAsker>(this, services.briefMessages))
    , m_clipboard(services.clipboard)
    , m_asker(services.asker ? *services.asker : *m_ownAsker)
    , m_controller(std::make_unique<EditorController>(
          std::move(parameters),
          EditorServices{services.journalService, services.cQ, services.urlLauncher}, m_asker,
          static_cast<EditorInteractions&>(*this))) {
    setObjectName(QStringLiteral("EditorScreen"));
    setAccessibleName(title());
    connect(&m_navigator, &Navigator::screenClosed, this, [this](QWidget* screen) {
        // The signal names the screen that closed, and it may be another one.
        if (screen == this)
            m_controller->close();
    });
    connect(m_controller.get(), &EditorController::changed, this, [this] { showState(); });
    buildLayout();
    loadContent();
}

// Work still running ends without touching the screen.
EditorScreen::~EditorScreen() {
    // Also runs when screenClosed has already closed the controller. At this point the child
    // widgets still exist; QWidget's destructor deletes them later.
    m_controller->close();
}

// Builds the rows from top to bottom. Widgets are parented to the screen or to the save slot, so
// Qt deletes them along with it.
void EditorScreen::buildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Title bar: Save (or the saving indicator in its place), the two-line title, Cancel.
    auto* titleBar = new QHBoxLayout;
    titleBar->setContentsMargins(8, 6, 8, 6);
    m_saveSlot = new QStackedWidget(this);
    m_saveButton = new QPushButton(QStringLiteral("Save"), m_saveSlot);
    auto* busy = new QProgressBar(m_saveSlot);
    // An empty range makes the bar show endless movement instead of a percentage.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumSize(48, 8);
    busy->setAccessibleName(QStringLiteral("Saving"));
    auto* busyHolder = new QWidget(m_saveSlot);
    auto* busyLayout = new QHBoxLayout(busyHolder);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(busy, 0, Qt::AlignCenter);
    // The order sets the page numbers showState uses: 0 is the button, 1 the busy bar.
    m_saveSlot->addWidget(m_saveButton);
    m_saveSlot->addWidget(busyHolder);
    // The slot keeps the button's width on both pages, so the title does not shift when saving
    // starts. Cancel gets the same width below, which keeps the title centred between the two.
    m_saveSlot->setFixedWidth(m_saveButton->sizeHint().width());
    connect(m_saveButton, &QPushButton::clicked, this,
            [this] { m_controller->tasks().start(_saveEntry()); });
    titleBar->addWidget(m_saveSlot);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(0);
    auto* titleLabel = new QLabel(title(), this);
    // Keeps QLabel from guessing at rich text, so a title with angle brackets shows as it is
    // written.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    auto* dateLabel = new QLabel(parameters().date, this);
    dateLabel->setObjectName(QStringLiteral("entryDate"));
    dateLabel->setTextFormat(Qt::PlainText);
    dateLabel->setAlignment(Qt::AlignCenter);
    dateLabel->setForegroundRole(QPalette::PlaceholderText);
    QFont dateFont = dateLabel->font();
    dateFont.setPointSizeF(dateFont.pointSizeF() * 0.85);
    dateLabel->setFont(dateFont);
    heading->addWidget(titleLabel);
    heading->addWidget(dateLabel);
    titleBar->addLayout(heading, 1);

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setFixedWidth(m_saveSlot->width());
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_navigator.pop(); });
    titleBar->addWidget(m_cancelButton);
    layout->addLayout(titleBar);

    // Tool row: the link button, a separator, the formatting toolbar.
    m_editor = new RichTextEditor(this);
    auto* toolRow = new QHBoxLayout;
    toolRow->setContentsMargins(4, 2, 4, 2);
    m_linkButton = new QToolButton(this);
    const QString linkTip = QStringLiteral("Insert & Save Quick Link");
    paintLinkIcon();
    m_linkButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_linkButton->setToolTip(linkTip);
    m_linkButton->setAccessibleName(linkTip);
    m_linkButton->setFocusPolicy(Qt::NoFocus); // keeps the selection the link goes on
    m_linkButton->setAutoRaise(true);
    connect(m_linkButton, &QToolButton::clicked, this,
            [this] { m_controller->tasks().start(_showAddLinkDialog()); });
    toolRow->addWidget(m_linkButton);
    toolRow->addWidget(line(QFrame::VLine, this));
    // The toolbar takes the editor as an argument, so the editor is created ahead of this row
    // although it joins the layout further down.
    m_toolbar = new FormattingToolbar(m_editor, this);
    toolRow->addWidget(m_toolbar, 1);
    layout->addLayout(toolRow);
    layout->addWidget(line(QFrame::HLine, this));

    m_editor->setPlaceholder(kPlaceholder);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setLinkHandler([this](const QString& address) {
        m_controller->tasks().start(_handleLinkTap(address));
    });
    m_editor->setClipboardBindings([this] { _safeCutToClipboard(); },
                                   [this] { _safeCopyToClipboard(); },
                                   [this] { _safePasteFromClipboard(); });
    connect(m_editor, &RichTextEditor::copiedFromMenu, this, [this] {
        m_briefMessages.showMessage(QStringLiteral("Copied to clipboard"), BriefTone::Plain, 1000);
    });
    layout->addWidget(m_editor, 1);
    layout->addWidget(line(QFrame::HLine, this));

    // The share field across the bottom, for notes and tasks alike.
    auto* shareRow = new QHBoxLayout;
    shareRow->setContentsMargins(8, 4, 8, 4);
    auto* sendIcon = new QLabel(this);
    sendIcon->setAccessibleName(QStringLiteral("Share with"));
    icons::followPalette(sendIcon, [sendIcon] {
        sendIcon->setPixmap(
            icons::icon(icons::Glyph::Send, sendIcon->palette().color(QPalette::Text))
                .pixmap(18, 18));
    });
    shareRow->addWidget(sendIcon);
    m_shareField = new QLineEdit(this);
    const QString shareLabel = QStringLiteral("Share Task with (Username or Email)");
    m_shareField->setFrame(false);
    // The same words serve three times because the placeholder disappears once the field has text,
    // while the tooltip and the accessible name remain.
    m_shareField->setPlaceholderText(shareLabel);
    m_shareField->setAccessibleName(shareLabel);
    m_shareField->setToolTip(shareLabel);
    shareRow->addWidget(m_shareField, 1);
    layout->addLayout(shareRow);

}

// Focus given to the screen (the navigator gives it on opening) goes to the text. Not a focus
// proxy: Tab would then take the screen for its text and pass over Save and Cancel.
void EditorScreen::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_editor->setFocus(event->reason());
}

void EditorScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The pointer test covers a palette change that comes before buildLayout() has made the
    // button.
    if (event->type() == QEvent::PaletteChange && m_linkButton)
        paintLinkIcon();
}

// The link glyph in the text colour of the buttons, so it follows the theme in force. The
// screen's palette is read: a palette change reaches the screen before its children.
void EditorScreen::paintLinkIcon() {
    m_linkButton->setIcon(icons::icon(icons::Glyph::Link, palette().color(QPalette::ButtonText)));
}

void EditorScreen::loadContent() {
    m_shareField->setText(m_controller->initialShareText());
    m_editor->setRichDocument(m_controller->initialDocument());
}

void EditorScreen::_fallbackToPlainText(const QString& text) {
    // Replaces the editor's whole content with a document made from the bare text.
    m_editor->setRichDocument(entry_content::plainTextDocument(text));
}

void EditorScreen::showState() {
    // While the busy page is up the Save button is hidden, so a second click cannot start another
    // save.
    m_saveSlot->setCurrentIndex(m_controller->isSaving() ? 1 : 0);
}

// Not a coroutine itself: the document and the share text are read at the moment of the call, so
// what is typed later is not part of this save.
QCoro::Task<> EditorScreen::_saveEntry() {
    return m_controller->save(m_editor->richDocument(), m_shareField->text());
}

void EditorScreen::closeSaved() {
    // Cancel calls pop() without a value; the true passed here marks the entry as saved.
    m_navigator.pop(true);
}
