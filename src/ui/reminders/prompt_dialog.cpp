/*
 * Edits one reminder in a modal dialog and, through showPromptDialog, saves it. A PromptEditor
 * holds the values; the widgets report user actions to it, and redraw then copies its state back,
 * so the editor and not the widget decides what is shown. Title and message are the exception:
 * they are filled once and after that flow only from the widgets to the editor. Accepting the
 * dialog makes showPromptDialog fetch the stored form from the editor and await the save; any
 * other ending gives false.
 */
#include "ui/reminders/prompt_dialog.h"

#include "platform/clock.h"
#include "ui/brief_messages.h"
#include "ui/common/chip_button.h"
#include "ui/common/date_time_pickers.h"
#include "ui/icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoroFuture>
#include <QFrame>
#include <QFuture>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using reminders::PromptEditor;

namespace {

const QString kMessageHint = QStringLiteral(
    "Hint: Set the reminder for when you want to be reminded and write the actual appointment "
    "time in the message header.");

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel* hintLabel(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QPushButton* textButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the title
    // could then press one of them as well as save.
    button->setAutoDefault(false);
    return button;
}

QToolButton* iconButton(icons::Glyph glyph, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    icons::followPalette(button, [button, glyph] {
        button->setIcon(icons::icon(glyph, button->palette().color(QPalette::WindowText)));
    });
    return button;
}

// Each item carries its weekday number as data. The handlers and selectValue go by that number and
// not by the index, so the order of the choices does not matter to them.
QComboBox* weekdaySelector(const QString& name, QWidget* parent) {
    auto* selector = new QComboBox(parent);
    selector->setAccessibleName(name);
    selector->setToolTip(name);
    for (const reminders::WeekdayChoice& choice : reminders::weekdayChoices())
        selector->addItem(choice.name, choice.weekday);
    return selector;
}

// Selects the item whose data equals `value`, without signals. When no item matches, findData
// gives -1, which leaves the selector with nothing chosen.
void selectValue(QComboBox* selector, int value) {
    const QSignalBlocker quiet(selector);
    selector->setCurrentIndex(selector->findData(value));
}

// Thirty-one day chips in rows of seven; `tapped` gets the chip's day.
QWidget* dayChips(const QString& namePrefix, QList<ChipButton*>* chips, QWidget* parent,
                  const std::function<void(int)>& tapped) {
    // The chips are appended to `chips` in day order, so in a list that starts empty day d sits at
    // index d - 1, which redraw relies on. Each click handler holds its own copy of `tapped`, so
    // the caller may pass a temporary.
    auto* grid = new QWidget(parent);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (int day = 1; day <= 31; ++day) {
        auto* chip = new ChipButton(QString::number(day), namePrefix + QString::number(day), grid);
        QObject::connect(chip, &QToolButton::clicked, grid, [tapped, day] { tapped(day); });
        // Day 1 goes to row 0, column 0, day 8 to row 1, column 0, and day 31 to row 30 / 7 = 4,
        // column 30 % 7 = 2.
        layout->addWidget(chip, (day - 1) / 7, (day - 1) % 7);
        chips->append(chip);
    }
    layout->setColumnStretch(7, 1);
    return grid;
}

} // namespace

PromptDialog::PromptDialog(PromptEditor editor, const Clock& clock, QWidget* parent)
    : QDialog(parent)
    , m_editor(std::move(editor))
    , m_clock(clock) {
    const QString heading = m_editor.isEditing() ? QStringLiteral("Edit Reminder")
                                                 : QStringLiteral("New Reminder");
    // Set before buildHeader, which takes its heading from the window title.
    setWindowTitle(heading);
    setAccessibleName(heading);
    setModal(true);
    resize(460, 640);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    auto* scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the controls inside; the area follows
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildContent());
    layout->addWidget(scroll, 1);
    m_briefs = new BriefMessages(this);

    if (!m_editor.isEditing())
        m_title->setFocus();
    // Must come after buildContent, since redraw writes to widgets that it and its section methods
    // make.
    redraw();
}

QWidget* PromptDialog::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    QToolButton* cancel = iconButton(icons::Glyph::Close, QStringLiteral("Cancel"), header);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    QLabel* title = plainLabel(windowTitle(), header);
    title->setAccessibleName(QStringLiteral("Heading"));
    QFont bigger = title->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    bigger.setBold(true);
    title->setFont(bigger);
    QToolButton* save = iconButton(icons::Glyph::Check, QStringLiteral("Save"), header);
    connect(save, &QToolButton::clicked, this, &PromptDialog::trySave);
    row->addWidget(cancel);
    row->addWidget(title, 1);
    row->addWidget(save);
    return header;
}

QLabel* PromptDialog::addCaption(const QString& text, QWidget* parent) {
    QLabel* caption = plainLabel(text, parent);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    return caption;
}

QWidget* PromptDialog::buildContent() {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(10);
    const reminders::PromptValues& values = m_editor.values();

    QLabel* titleLabel = addCaption(QStringLiteral("Reminder Title"), content);
    // Title and message get their text here, before the change signals are connected, and redraw
    // does not write them. Setting them again there could move the cursor away from where the user
    // is typing.
    m_title = new QLineEdit(values.title, content);
    m_title->setPlaceholderText(QStringLiteral("e.g. VAT Submission"));
    m_title->setAccessibleName(QStringLiteral("Reminder Title"));
    titleLabel->setBuddy(m_title);
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_editor.setTitle(text);
    });
    // Save is a tool button in the header, never the default one: Enter in the title saves.
    connect(m_title, &QLineEdit::returnPressed, this, &PromptDialog::trySave);

    QLabel* messageLabel = addCaption(QStringLiteral("Message (Optional)"), content);
    m_message = new QPlainTextEdit(values.message, content);
    m_message->setPlaceholderText(kMessageHint);
    m_message->setAccessibleName(QStringLiteral("Message (Optional)"));
    m_message->setTabChangesFocus(true);
    const int lineHeight = m_message->fontMetrics().lineSpacing();
    // Room for two lines, plus the document margin and the frame above and below. With a line
    // spacing of 16, a margin of 4 and a frame of 1 that is 32 + 8 + 2 = 42 pixels.
    m_message->setFixedHeight(2 * lineHeight + 2 * int(m_message->document()->documentMargin()) +
                              2 * m_message->frameWidth());
    messageLabel->setBuddy(m_message);
    connect(m_message, &QPlainTextEdit::textChanged, this,
            [this] { m_editor.setMessage(m_message->toPlainText()); });

    QLabel* repeatLabel = addCaption(QStringLiteral("Repeat"), content);
    m_repeat = new QComboBox(content);
    m_repeat->setAccessibleName(QStringLiteral("Repeat"));
    m_repeat->addItems(reminders::repeatLabels());
    repeatLabel->setBuddy(m_repeat);
    // activated is sent for the user's choice only, not when redraw sets the index, so redraw
    // cannot call itself through here.
    connect(m_repeat, &QComboBox::activated, this, [this](int index) {
        m_editor.chooseRepeat(m_repeat->itemText(index));
        redraw();
    });

    m_dateRow = new QWidget(content);
    auto* dateLine = new QHBoxLayout(m_dateRow);
    dateLine->setContentsMargins(0, 0, 0, 0);
    m_dateText = plainLabel(QString(), m_dateRow);
    m_dateText->setAccessibleName(QStringLiteral("Date"));
    auto* changeDate = textButton(QStringLiteral("Change Date"), m_dateRow);
    connect(changeDate, &QPushButton::clicked, this, &PromptDialog::pickDate);
    dateLine->addWidget(m_dateText, 1);
    dateLine->addWidget(changeDate);

    auto* timeRow = new QWidget(content);
    auto* timeLine = new QHBoxLayout(timeRow);
    timeLine->setContentsMargins(0, 0, 0, 0);
    m_timeText = plainLabel(QString(), timeRow);
    m_timeText->setAccessibleName(QStringLiteral("Time"));
    auto* changeTime = textButton(QStringLiteral("Change Time"), timeRow);
    connect(changeTime, &QPushButton::clicked, this, &PromptDialog::pickTime);
    timeLine->addWidget(m_timeText, 1);
    timeLine->addWidget(changeTime);

    // The order of this list is the order on screen. The section methods create their widgets as
    // children of the dialog, and adding them to the column moves them into `content`, which makes
    // them scroll with the rest.
    for (QWidget* widget : {static_cast<QWidget*>(titleLabel), static_cast<QWidget*>(m_title),
                            static_cast<QWidget*>(messageLabel), static_cast<QWidget*>(m_message),
                            static_cast<QWidget*>(repeatLabel), static_cast<QWidget*>(m_repeat),
                            m_dateRow, timeRow, buildWeeklySection(), buildMonthlySection(),
                            buildYearlySection(), buildCalendarSwitch()})
        column->addWidget(widget);
    column->addStretch();
    return content;
}

QWidget* PromptDialog::buildWeeklySection() {
    m_weekly = new QWidget(this);
    auto* column = new QVBoxLayout(m_weekly);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(addCaption(QStringLiteral("Repeat on days:"), m_weekly));
    auto* row = new QHBoxLayout;
    const QStringList names = {"Monday", "Tuesday", "Wednesday", "Thursday",
                               "Friday", "Saturday", "Sunday"};
    for (const reminders::WeekdayChip& chip : reminders::weekdayChips()) {
        // Weekdays count from 1 for Monday, so weekday 3 takes names[2], Wednesday.
        auto* button = new ChipButton(chip.label, names[chip.weekday - 1], m_weekly);
        const int weekday = chip.weekday;
        // The tap only goes to the editor; which chips end up selected is read back from it in
        // redraw.
        connect(button, &QToolButton::clicked, this, [this, weekday] {
            m_editor.tapWeeklyChip(weekday);
            redraw();
        });
        row->addWidget(button);
        // redraw walks m_weekdayChips by the index of weekdayChips(), so keep one button per
        // entry, in the same order.
        m_weekdayChips.append(button);
    }
    row->addStretch();
    column->addLayout(row);
    return m_weekly;
}

// Offers exact dates, the first or last day, and the first or last of a weekday. Each handler
// hands the choice to the editor and redraws the whole dialog, so if a choice in one group alters
// another in the editor, both are shown as they now stand.
QWidget* PromptDialog::buildMonthlySection() {
    m_monthly = new QWidget(this);
    auto* column = new QVBoxLayout(m_monthly);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(addCaption(QStringLiteral("Repeat on exact dates:"), m_monthly));
    column->addWidget(dayChips(QStringLiteral("Exact date "), &m_monthlyChips, m_monthly,
                               [this](int day) {
                                   m_editor.tapMonthlyChip(day);
                                   redraw();
                               }));

    auto* ends = new QHBoxLayout;
    m_firstDay = textButton(QStringLiteral("First Day"), m_monthly);
    m_lastDay = textButton(QStringLiteral("Last Day"), m_monthly);
    for (QPushButton* button : {m_firstDay, m_lastDay}) {
        // A checkable button flips by itself on a click. The redraw in its handler then sets it to
        // what the editor says, so the two cannot drift apart.
        button->setCheckable(true);
        ends->addWidget(button);
    }
    connect(m_firstDay, &QPushButton::clicked, this, [this] {
        m_editor.tapFirstDay();
        redraw();
    });
    connect(m_lastDay, &QPushButton::clicked, this, [this] {
        m_editor.tapLastDay();
        redraw();
    });
    column->addLayout(ends);

    column->addWidget(addCaption(QStringLiteral("Or select a specific weekday:"), m_monthly));
    auto* selectors = new QGridLayout;
    m_firstWeekday = weekdaySelector(QStringLiteral("1st Weekday"), m_monthly);
    m_lastWeekday = weekdaySelector(QStringLiteral("Last Weekday"), m_monthly);
    selectors->addWidget(plainLabel(QStringLiteral("1st Weekday"), m_monthly), 0, 0);
    selectors->addWidget(plainLabel(QStringLiteral("Last Weekday"), m_monthly), 0, 1);
    selectors->addWidget(m_firstWeekday, 1, 0);
    selectors->addWidget(m_lastWeekday, 1, 1);
    connect(m_firstWeekday, &QComboBox::activated, this, [this](int index) {
        m_editor.chooseFirstWeekday(m_firstWeekday->itemData(index).toInt());
        redraw();
    });
    connect(m_lastWeekday, &QComboBox::activated, this, [this](int index) {
        m_editor.chooseLastWeekday(m_lastWeekday->itemData(index).toInt());
        redraw();
    });
    column->addLayout(selectors);

    // Shows the text that the editor gives through keptRuleSubtitle; redraw hides the label when
    // there is none.
    m_keptRule = plainLabel(QString(), m_monthly);
    m_keptRule->setAccessibleName(QStringLiteral("Current rule"));
    column->addWidget(m_keptRule);

    m_weekendRule = new QCheckBox(QStringLiteral("Weekend Rule"), m_monthly);
    m_weekendRule->setAccessibleName(QStringLiteral("Weekend Rule"));
    connect(m_weekendRule, &QCheckBox::clicked, this, [this](bool on) {
        m_editor.setWeekendRule(on);
        redraw();
    });
    column->addWidget(m_weekendRule);
    column->addWidget(
        hintLabel(QStringLiteral("Shift to preceding Friday if numerical date falls on a weekend."),
                  m_monthly));
    return m_monthly;
}

// Month and day of a yearly reminder. At most one chip is selected here, because redraw compares
// each day with the single yearlyDay.
QWidget* PromptDialog::buildYearlySection() {
    m_yearly = new QWidget(this);
    auto* column = new QVBoxLayout(m_yearly);
    column->setContentsMargins(0, 0, 0, 0);
    QLabel* monthLabel = addCaption(QStringLiteral("In Month"), m_yearly);
    m_yearlyMonth = new QComboBox(m_yearly);
    m_yearlyMonth->setAccessibleName(QStringLiteral("In Month"));
    for (int month = 1; month <= 12; ++month)
        m_yearlyMonth->addItem(reminders::englishMonthName(month), month);
    monthLabel->setBuddy(m_yearlyMonth);
    connect(m_yearlyMonth, &QComboBox::activated, this, [this](int index) {
        m_editor.chooseYearlyMonth(m_yearlyMonth->itemData(index).toInt());
        redraw();
    });
    column->addWidget(monthLabel);
    column->addWidget(m_yearlyMonth);
    column->addWidget(addCaption(QStringLiteral("On Date:"), m_yearly));
    column->addWidget(dayChips(QStringLiteral("On date "), &m_yearlyChips, m_yearly,
                               [this](int day) {
                                   m_editor.tapYearlyChip(day);
                                   redraw();
                               }));
    return m_yearly;
}

QWidget* PromptDialog::buildCalendarSwitch() {
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* divider = new QFrame(section);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);
    m_showOnCalendar = new QCheckBox(QStringLiteral("Show on Calendar"), section);
    m_showOnCalendar->setAccessibleName(QStringLiteral("Show on Calendar"));
    connect(m_showOnCalendar, &QCheckBox::clicked, this, [this](bool on) {
        m_editor.setShowOnCalendar(on);
        redraw();
    });
    column->addWidget(m_showOnCalendar);
    column->addWidget(hintLabel(
        QStringLiteral("Display a marker dot for this reminder on the main dashboard."), section));
    return section;
}

void PromptDialog::pickDate() {
    // The first day handed to the picker is yesterday: at 09:00 on 10 March, 24 hours back gives 9
    // March.
    const QDate first = m_clock.now().addSecs(-24 * 60 * 60).date();
    auto* picker = new DatePickerDialog(m_editor.values().date, first, QDate(2100, 1, 1), this);
    showPicker(picker, [this, picker] { m_editor.setDate(picker->date()); });
}

void PromptDialog::pickTime() {
    auto* picker = new TimePickerDialog(m_editor.values().timeOfDay, this);
    showPicker(picker, [this, picker] { m_editor.setTimeOfDay(picker->time()); });
}

// Opens a picker over the dialog and returns at once; `chosen` runs later, and only if the picker
// is accepted. It is copied into the handler, because the caller's function object is gone by
// then. The functions from pickDate and pickTime read the picker itself, which still exists while
// accepted is being sent.
void PromptDialog::showPicker(QDialog* picker, const std::function<void()>& chosen) {
    picker->setAttribute(Qt::WA_DeleteOnClose);
    m_picker = picker;
    connect(picker, &QDialog::accepted, this, [this, chosen] {
        chosen();
        redraw();
    });
    // The picker deletes itself after closing, so the pointer is cleared however it ends.
    connect(picker, &QDialog::finished, this, [this] { m_picker = nullptr; });
    picker->open();
}

// Reached from the check button and from Enter in the title. Without a title the dialog stays open
// with its contents and shows a message; otherwise accept sends finished, on which
// showPromptDialog reads the result.
void PromptDialog::trySave() {
    if (!m_editor.hasTitle()) {
        m_briefs->showMessage(QStringLiteral("Please enter a title."));
        return;
    }
    accept();
}

// Copies the editor's state to the widgets. Hidden sections are filled too, so they are already up
// to date when another repeat kind brings them into view.
void PromptDialog::redraw() {
    const reminders::PromptValues& values = m_editor.values();
    const QString& label = values.repeatLabel;
    {
        const QSignalBlocker quiet(m_repeat);
        m_repeat->setCurrentText(label);
    }
    // The date row belongs to "Once" alone, while the time row stays visible for each repeat kind.
    m_dateRow->setVisible(label == QLatin1String("Once"));
    m_dateText->setText(reminders::onceDateText(values.date));
    m_timeText->setText(reminders::timeOfDayText(values.timeOfDay));

    m_weekly->setVisible(label == QLatin1String("Weekly"));
    const QList<reminders::WeekdayChip> chips = reminders::weekdayChips();
    for (qsizetype i = 0; i < chips.size(); ++i)
        m_weekdayChips[i]->setSelected(m_editor.weeklyChipSelected(chips[i].weekday));

    m_monthly->setVisible(label == QLatin1String("Monthly"));
    for (int day = 1; day <= 31; ++day)
        m_monthlyChips[day - 1]->setSelected(m_editor.monthlyChipSelected(day));
    m_firstDay->setChecked(m_editor.firstDaySelected());
    m_lastDay->setChecked(m_editor.lastDaySelected());
    selectValue(m_firstWeekday, values.firstWeekday);
    selectValue(m_lastWeekday, values.lastWeekday);
    const std::optional<QString> kept = m_editor.keptRuleSubtitle();
    m_keptRule->setVisible(kept.has_value());
    m_keptRule->setText(kept.value_or(QString()));
    m_weekendRule->setChecked(values.weekendRule);
    m_weekendRule->setEnabled(m_editor.weekendRuleEditable());

    m_yearly->setVisible(label == QLatin1String("Yearly"));
    selectValue(m_yearlyMonth, values.yearlyMonth);
    for (int day = 1; day <= 31; ++day)
        m_yearlyChips[day - 1]->setSelected(values.yearlyDay == day);

    m_showOnCalendar->setChecked(values.showOnCalendar);
}

// Runs the dialog from opening to saving without blocking the event loop. With `existing` it edits
// that reminder, without it a new one. The result is false when the dialog is closed without
// accepting or destroyed with its parent; otherwise it is what savePrompt reports. Services,
// record and day are taken by value, so they live on in the coroutine while it waits.
QCoro::Task<bool> showPromptDialog(QWidget* parent, PromptDialogServices services,
                                   std::optional<ReminderRecord> existing, QDate initialDay) {
    const QDate day = initialDay.isValid() ? initialDay : services.clock.now().date();
    PromptEditor editor = existing ? PromptEditor::forEdit(*existing, day) : PromptEditor::forNew(day);
    auto* dialog = new PromptDialog(std::move(editor), services.clock, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    using Answer = std::optional<reminders::StoredPrompt>;
    // Shared, because a QPromise cannot be copied and both handlers below need it.
    auto promise = std::make_shared<QPromise<Answer>>();
    promise->start();
    QFuture<Answer> answered = promise->future();
    // Settled once: on the dialog's close, or when it is destroyed together with its parent.
    auto settle = [promise](Answer answer) {
        // After a normal close this runs twice, first for finished and then for destroyed. The
        // second call must not replace the answer.
        if (promise->future().isFinished())
            return;
        promise->addResult(answer);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, settle](int result) {
        // The editor is read here, while the dialog still exists; WA_DeleteOnClose removes it soon
        // after.
        settle(result == QDialog::Accepted ? Answer(dialog->editor().storedPrompt()) : Answer());
    });
    // destroyed is sent from the QObject destructor, when the PromptDialog part is already gone,
    // so this handler captures only `settle` and not the dialog.
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(std::nullopt); });
    dialog->open();

    // The coroutine waits here until `settle` has run. The dialog may be deleted by the time it
    // goes on, so the code below uses just the answer and its own parameters.
    const Answer row = co_await answered;
    if (!row)
        co_return false;
    auto saving = reminders::savePrompt(services, *row, existing);
    co_return co_await saving;
}
