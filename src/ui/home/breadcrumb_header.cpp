/*
 * Draws the path of a drill-down as a scrolling row of buttons, with the anchor's card and a
 * status line below. The constructor builds the fixed parts once, and refresh() then fills them
 * from the controller, replacing the crumbs only when the trail differs from the one last shown.
 * Clicks on crumbs go straight to the controller's trail, while actions on the card are passed on
 * as the header's own signal. The header does not refresh itself after either; its owner calls
 * refresh().
 */
#include "ui/home/breadcrumb_header.h"

#include "home/entry_card_rules.h"
#include "home/home_controller.h"
#include "platform/clock.h"
#include "ui/home/entry_card_widget.h"
#include "ui/home/home_colors.h"
#include "ui/icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using icons::Glyph;

namespace {

constexpr int kCrumbRowHeight = 48;

QPushButton* crumbButton(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

BreadcrumbHeader::BreadcrumbHeader(HomeController& controller, const Clock& clock,
                                   QWidget* parent)
    : QWidget(parent)
    , m_controller(controller) {
    setObjectName(QStringLiteral("breadcrumbHeader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);

    m_crumbScroll = new QScrollArea(this);
    m_crumbScroll->setFixedHeight(kCrumbRowHeight);
    m_crumbScroll->setFrameShape(QFrame::NoFrame);
    m_crumbScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_crumbScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the row's size follow its layout as crumbs are added and removed.
    m_crumbScroll->setWidgetResizable(true);
    // The crumbs take the focus themselves (the row scrolls to the focused one); the row is no
    // stop of its own.
    m_crumbScroll->setFocusPolicy(Qt::NoFocus);
    m_crumbScroll->setAccessibleName(QStringLiteral("Breadcrumbs"));
    m_crumbRow = new QWidget(m_crumbScroll);
    m_crumbLayout = new QHBoxLayout(m_crumbRow);
    m_crumbLayout->setContentsMargins(0, 0, 0, 0);
    m_crumbLayout->setSpacing(0);
    m_crumbScroll->setWidget(m_crumbRow);
    layout->addWidget(m_crumbScroll);

    auto* anchorLine = new QHBoxLayout;
    const HomeColors colors = HomeColors::from(palette());
    auto* anchorIcon = new QLabel(this);
    anchorIcon->setPixmap(icons::icon(Glyph::Anchor, colors.primary).pixmap(18, 18));
    anchorIcon->setAccessibleName(QStringLiteral("Anchor"));
    auto* anchorLabel = new QLabel(QStringLiteral("Anchor Item"), this);
    anchorLabel->setTextFormat(Qt::PlainText);
    QFont bold = anchorLabel->font();
    bold.setBold(true);
    anchorLabel->setFont(bold);
    anchorLine->addWidget(anchorIcon);
    anchorLine->addWidget(anchorLabel);
    anchorLine->addStretch();
    layout->addLayout(anchorLine);

    // The clock is captured by reference, so it must outlive the card.
    m_anchorCard = new EntryCardWidget([&clock] { return clock.now(); }, this);
    layout->addWidget(m_anchorCard);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setForegroundRole(QPalette::Mid);
    layout->addWidget(line);
    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(bold);
    layout->addWidget(m_status);

    connect(m_anchorCard, &EntryCardWidget::cardAction, this, &BreadcrumbHeader::anchorAction);
}

QString BreadcrumbHeader::statusText() const {
    return m_status->text();
}

void BreadcrumbHeader::refresh() {
    const QList<HomeEntry>& trail = m_controller.trail().breadcrumbTrail();
    // A refresh that changes only the loading state leaves the buttons alone, and with them the
    // keyboard focus and the scroll position.
    if (trail != m_shownTrail) {
        m_shownTrail = trail;
        rebuildCrumbs();
    }
    // Set on each refresh, even with an unchanged trail. An empty trail has no last entry to read,
    // so the card then keeps its previous one.
    if (!trail.isEmpty())
        m_anchorCard->setEntry(trail.last());
    m_status->setText(m_controller.list().isLoading()
                          ? QStringLiteral("Loading linked items...")
                          : QStringLiteral("Items linked in this anchor:"));
}

void BreadcrumbHeader::rebuildCrumbs() {
    // Only direct children are deleted here, since they delete their own children; a full search
    // would delete nested widgets twice. The layout drops the items of deleted widgets by itself,
    // so the loop below is left with the stretch, which would otherwise pile up with each rebuild.
    qDeleteAll(m_crumbRow->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    m_crumbs.clear();
    while (m_crumbLayout->count() > 0)
        delete m_crumbLayout->takeAt(0);

    const HomeColors colors = HomeColors::from(palette());
    HomeController* controller = &m_controller;
    auto* main = crumbButton(QStringLiteral("Main"), m_crumbRow);
    main->setIcon(icons::icon(Glyph::Home, colors.primary));
    // -1 stands for the position before the trail's first entry, which has index 0.
    connect(main, &QPushButton::clicked, controller,
            [controller] { controller->trail()._jumpToBreadcrumb(-1); });
    m_crumbLayout->addWidget(main);
    m_crumbs.append(main);

    // k is the crumb's place in the row, where "Main" is 0, and k - 1 its index in the trail. A
    // trail of three gives four buttons: "Main", two that jump to indexes 0 and 1, and the current
    // one at index 2.
    for (int k = 1; k <= m_shownTrail.size(); ++k) {
        auto* chevron = new QLabel(m_crumbRow);
        chevron->setPixmap(icons::icon(Glyph::Chevron, colors.grey).pixmap(14, 14));
        chevron->setAccessibleName(QStringLiteral("Linked to")); // read between two crumbs
        m_crumbLayout->addWidget(chevron);
        // A button reads "&" as a shortcut mark; the label is the user's text, shown as typed.
        QString label = cardrules::crumbLabel(m_shownTrail.at(k - 1));
        // "R&D" is passed as "R&&D" and drawn as "R&D"; left single, the mark would vanish and
        // make D a shortcut.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* crumb = crumbButton(label, m_crumbRow);
        const bool current = k == m_shownTrail.size();
        // The last crumb is where the user already is, so it gets no click handler and takes
        // neither mouse nor focus. It is not disabled, which would grey it out.
        if (current) {
            QFont bold = crumb->font();
            bold.setBold(true);
            crumb->setFont(bold);
            crumb->setAttribute(Qt::WA_TransparentForMouseEvents);
            crumb->setFocusPolicy(Qt::NoFocus);
        } else {
            const int index = k - 1;
            connect(crumb, &QPushButton::clicked, controller,
                    [controller, index] { controller->trail()._jumpToBreadcrumb(index); });
        }
        m_crumbLayout->addWidget(crumb);
        m_crumbs.append(crumb);
    }
    // Takes up the spare width so that a short trail stays at the left.
    m_crumbLayout->addStretch();
}
