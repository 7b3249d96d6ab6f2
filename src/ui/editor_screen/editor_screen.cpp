#include "ui/editor_screen/editor_screen.h"

#include "content/entry_content.h"
#include "sync/journal_service.h"
#include "ui/brief_messages.h"
#include "ui/common/dialog_asker.h"
#include "ui/editor/formatting_toolbar.h"
#include "ui/icons.h"
#include "ui/navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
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

EditorScreen::EditorScreen(EditorScreenParameters parameters, EditorScreenServices services,
                           QWidget* parent)
    : QWidget(parent)
    , m_parameters(std::move(parameters))
    , m_journalService(services.journalService)
    , m_cQ(services.cQ)
    , m_navigator(services.navigator)
    , m_briefMessages(services.briefMessages)
    , m_ownAsker(services.asker ? nullptr
                                : std::make_unique<DialogAsker>(this, services.briefMessages))
    , m_urlLauncher(services.urlLauncher)
    , m_clipboard(services.clipboard)
    , m_asker(services.asker ? *services.asker : *m_ownAsker) {
    setObjectName(QStringLiteral("EditorScreen"));
    setAccessibleName(title());
    connect(&m_navigator, &Navigator::screenClosed, this, [this](QWidget* screen) {
        if (screen == this)
            m_closed = true;
    });
    buildLayout();
    loadContent();
}

EditorScreen::~EditorScreen() = default;

QString EditorScreen::titleFor(bool newEntry, EntryType entryType) {
    const bool task = entryType == EntryType::Task;
    if (newEntry)
        return task ? QStringLiteral("New Task") : QStringLiteral("New Note or Journal Entry");
    return task ? QStringLiteral("Edit Task") : QStringLiteral("Edit Entry");
}

QString EditorScreen::title() const {
    return titleFor(!m_parameters.entryId.has_value(), m_parameters.entryType);
}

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
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setMaximumSize(48, 8);
    busy->setAccessibleName(QStringLiteral("Saving"));
    auto* busyHolder = new QWidget(m_saveSlot);
    auto* busyLayout = new QHBoxLayout(busyHolder);
    busyLayout->setContentsMargins(0, 0, 0, 0);
    busyLayout->addWidget(busy, 0, Qt::AlignCenter);
    m_saveSlot->addWidget(m_saveButton);
    m_saveSlot->addWidget(busyHolder);
    m_saveSlot->setFixedWidth(m_saveButton->sizeHint().width());
    connect(m_saveButton, &QPushButton::clicked, this, [this] { _saveEntry(); });
    titleBar->addWidget(m_saveSlot);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(0);
    auto* titleLabel = new QLabel(title(), this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    titleLabel->setFont(titleFont);
    auto* dateLabel = new QLabel(m_parameters.date, this);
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
    m_linkButton->setToolTip(linkTip);
    m_linkButton->setAccessibleName(linkTip);
    m_linkButton->setFocusPolicy(Qt::NoFocus); // keeps the selection the link goes on
    m_linkButton->setAutoRaise(true);
    connect(m_linkButton, &QToolButton::clicked, this, [this] { _showAddLinkDialog(); });
    toolRow->addWidget(m_linkButton);
    toolRow->addWidget(line(QFrame::VLine, this));
    m_toolbar = new FormattingToolbar(m_editor, this);
    toolRow->addWidget(m_toolbar, 1);
    layout->addLayout(toolRow);
    layout->addWidget(line(QFrame::HLine, this));

    m_editor->setPlaceholderText(kPlaceholder);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setLinkHandler([this](const QString& address) { _handleLinkTap(address); });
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
    icons::followPalette(sendIcon, [sendIcon] {
        sendIcon->setPixmap(
            icons::icon(icons::Glyph::Send, sendIcon->palette().color(QPalette::Text))
                .pixmap(18, 18));
    });
    shareRow->addWidget(sendIcon);
    m_shareField = new QLineEdit(this);
    const QString shareLabel = QStringLiteral("Share Task with (Username or Email)");
    m_shareField->setFrame(false);
    m_shareField->setPlaceholderText(shareLabel);
    m_shareField->setAccessibleName(shareLabel);
    m_shareField->setToolTip(shareLabel);
    shareRow->addWidget(m_shareField, 1);
    layout->addLayout(shareRow);

    setFocusProxy(m_editor);
}

void EditorScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_linkButton)
        paintLinkIcon();
}

// The link glyph in the text colour of the buttons, so it follows the theme in force. The
// screen's palette is read: a palette change reaches the screen before its children.
void EditorScreen::paintLinkIcon() {
    m_linkButton->setIcon(icons::icon(icons::Glyph::Link, palette().color(QPalette::ButtonText)));
}

void EditorScreen::loadContent() {
    m_shareField->setText(m_parameters.assignedTo.value_or(QString()));
    m_editor->setRichDocument(
        entry_content::loadForEditing(m_parameters.content.value_or(QString())));
}

void EditorScreen::_fallbackToPlainText(const QString& text) {
    m_editor->setRichDocument(entry_content::plainTextDocument(text));
}

void EditorScreen::setSaving(bool saving) {
    m_saving = saving;
    m_saveSlot->setCurrentIndex(saving ? 1 : 0);
}

QCoro::Task<> EditorScreen::_saveEntry() {
    const RichDocument document = m_editor->richDocument();
    if (document.isEmpty() || m_saving)
        co_return;
    setSaving(true);
    QPointer<EditorScreen> guard(this);
    Navigator& navigator = m_navigator;
    BriefMessages& briefMessages = m_briefMessages;
    const QString entryId = m_parameters.entryId.value_or(QStringLiteral("0"));
    QCoro::Task<bool> saving =
        m_journalService.saveRichEntry(m_shareField->text().trimmed(), document.toJsonText(),
                                       entryId, m_parameters.entryType, m_parameters.date);
    const bool saved = co_await std::move(saving);
    // A screen closed meanwhile lets the save finish and says nothing. It may not have been
    // deleted yet: then it must not pop whichever screen is on top now.
    if (!guard)
        co_return;
    setSaving(false);
    if (m_closed)
        co_return;
    if (saved) {
        navigator.pop(true);
        co_return;
    }
    briefMessages.showMessage(QStringLiteral("Error saving entry."), BriefTone::Plain,
                              BriefMessages::kDefaultDurationMs);
}
