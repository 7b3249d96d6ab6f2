#include "ui/home/home_screen_fixture.h"

#include "organisers/url_drawer_controller.h"
#include "organisers/virtual_notebooks_menu_controller.h"
#include "support/notifier_doubles.h"
#include "support/run_task.h"
#include "ui/home/home_title_bar.h"
#include "ui/organisers/add_url_dialog.h"
#include "ui/organisers/drawer_host.h"
#include "ui/organisers/home_organisers.h"
#include "ui/organisers/save_notebook_dialog.h"
#include "ui/organisers/timeline_drawer.h"
#include "ui/organisers/url_drawer.h"
#include "ui/organisers/virtual_notebooks_menu.h"
#include "ui/theme.h"
#include "ui/themed_screenshots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

namespace {

QDialog* openDialog() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Not a check: pictures of both drawers and their dialogs for people to look at.
// scripts/screenshot-organisers runs it on a virtual display with JOTVALE_ORGANISERS_SCREENSHOTS
// naming the folder; other runs skip it.
TEST_F(HomeScreenTest, organiserScreenshotsInLightAndDarkTheme) {
    const QString folder = qEnvironmentVariable("JOTVALE_ORGANISERS_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set JOTVALE_ORGANISERS_SCREENSHOTS to a folder to take the pictures";
    QDir().mkpath(folder);
    DrawerHost::setSlideDuration(0);
    window.resize(560, 860);

    const auto take = [&](const QString& name) {
        saveInBothThemes(window, folder, name, openDialog);
    };
    HomeOrganisers& organisers = openScreen().organisers();

    organisers.toggleNotebooks();
    testsupport::runTask(organisers.notebooksDrawer()->menu().controller().tasks().idle());
    take("organisers-notebooks-empty");
    organisers.toggleQuickLinks();
    testsupport::runTask(organisers.quickLinksDrawer()->controller().tasks().idle());
    take("organisers-links-empty");
    organisers.toggleQuickLinks();

    database.prepareFile(
        {"INSERT INTO VIRTUAL_NOTEBOOKS (NOTEBOOK_ID, NAME, QUERY_PAYLOAD, ICON, SORT_ORDER, "
         "UPDATEDAT, ISDIRTY, ISDELETED) VALUES "
         "('1', 'Active Projects', '{\"searchText\":\"project\",\"entryType\":null}', '', 0, '', 0, 0),"
         "('2', 'Urgent Tasks', '{\"searchText\":\"urgent\",\"entryType\":1}', '', 1, '', 0, 0),"
         "('3', 'Travel notes', '{\"searchText\":\"trip\",\"entryType\":0}', '', 2, '', 0, 0)",
         "INSERT INTO USER_URLS (URL_ID, TITLE, URL, ISDIRTY, ISDELETED) VALUES "
         "('1', 'Brindlewick', 'https://brindlewick.example/dashboard', 0, 0),"
         "('2', 'Team wiki', 'https://wiki.example/spaces/team/pages/a-rather-long-page-name', 0, 0),"
         "('3', 'mail', 'mailto:someone@example.test', 0, 0)"});
    organisers.toggleNotebooks();
    testsupport::runTask(organisers.notebooksDrawer()->menu().controller().tasks().idle());
    take("organisers-notebooks");
    organisers.toggleQuickLinks();
    testsupport::runTask(organisers.quickLinksDrawer()->controller().tasks().idle());
    take("organisers-links");

    UrlDrawer* links = organisers.quickLinksDrawer();
    links->controller().tasks().start(links->controller()._showAddUrlDialog());
    waitUntil([] { return openDialog() != nullptr; });
    take("organisers-add-link-dialog");
    openDialog()->reject();
    organisers.toggleQuickLinks();

    organisers.saveCurrentSearch(QStringLiteral("urgent"), TypeFilter::Tasks);
    waitUntil([] { return openDialog() != nullptr; });
    take("organisers-save-notebook-dialog");
    openDialog()->reject();
    DrawerHost::setSlideDuration(180);
}

} // namespace
