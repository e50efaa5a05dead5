/*
 * Wires the client's subsystems together, names every screen so it can be opened by form name, and
 * runs start-up. setUp comes first: it sets the application flags, hands each subsystem its hooks
 * and fills the name table. startUp then replaces the splash screen's entry opener with one that
 * also runs the caller's hook, loads the splash and enters the event loop. openEntryScreen picks
 * the first screen from the installation, and the status board and picture loader open through
 * openEndingScreen so that closing them exits. Named procedures live in one table that both
 * callProcedure and procedureNames read.
 */
#include "client.h"

#include "core/FrmSplash.h"
#include "core/ModFN.h"
#include "core/installation.h"
#include "history/frm_S_ImgSHow_One.h"
#include "history/frm_S_ImgSHow_Two.h"
#include "history/frm_S_Report_Sangsan.h"
#include "history/frm_S_Report_badqty.h"
#include "history/frm_S_Report_bigadong.h"
#include "history/history_frame.h"
#include "history/tag_report.h"
#include "inspection/frm_S_jajutest.h"
#include "inspection/frm_S_test.h"
#include "production/frm_MSG_003.h"
#include "production/frm_S_dayReport.h"
#include "production/frm_S_badqty.h"
#include "production/frm_S_bigadong2.h"
#include "production/frm_S_employee.h"
#include "production/frm_S_lot_select.h"
#include "production/frm_S_operation_sheet.h"
#include "production/frm_S_timekeys.h"
#include "production/frm_S_Jakup.h"
#include "production/frm_S_jakupjisi_list.h"
#include "production/running_dialogs.h"
#include "touch/countdown_dialogs.h"
#include "touch/dialogs.h"
#include "touch/frmImgShow.h"
#include "touch/keypads.h"
#include "touch/login.h"

#include "production/dayreport_link.h"

#include "platform/forms/fonts.h"
#include "platform/forms/screen.h"
#include "platform/spread/fpspread.h"

#include <QApplication>
#include <QStringList>

#include <functional>
#include <map>

namespace client {

namespace {

// The status board and the picture loader are each the last screen of their road: the close
// ends the program.
template <class T>
void openEndingScreen()
{
    T &s = forms::screen<T>();
    // A static local exists once per instantiation, so each screen type gets its unloaded-to-exit
    // connection only on its first opening; later openings just show it and never add a second
    // connection.
    static bool endsProgram = false;
    if (!endsProgram) {
        QObject::connect(&s, &forms::Screen::unloaded, qApp, [] { QCoreApplication::exit(0); });
        endsProgram = true;
    }
    s.show();
}

// The lot choice for the running-work screen's active component row, as a screen opening it from
// that row would: the row's material and lot, the record and the equipment handed over first.
void openLotChoice()
{
    frm_S_lot_select &choice = forms::screen<frm_S_lot_select>();
    forms::Screen *running = production::dayreport::screen();
    // The grid is read only while the running-work screen exists and is loaded; otherwise grid
    // stays null and the choice opens without prefilled values.
    spread::fpSpread *grid = running && running->Loaded() ? production::dayreport::grid() : nullptr;
    // Rows count from 1, so an active row of 0 or one past MaxRows, as on an empty grid, also
    // skips the prefill.
    if (grid && grid->ActiveRow() >= 1 && grid->ActiveRow() <= grid->MaxRows()) {
        const int row = grid->ActiveRow();
        // Handed over before show, so the choice screen has them when it appears; the last two
        // values come from the running screen's labels by control name.
        choice.lsProductCode(production::dayreport::cell(QStringLiteral("제품코드"), row),
                             production::dayreport::cell(QStringLiteral("LOT NO"), row),
                             production::dayreport::caption(QStringLiteral("lblOp_seq_sub")),
                             production::dayreport::caption(QStringLiteral("lblEquipment_code")));
    }
    choice.show();
}

// Keys are "FORM.PROCEDURE", and the part before the first dot must be a registered screen name
// because callProcedure looks the screen up by it. The function-local static builds the table
// once, on first use.
const std::map<QString, std::function<void()>> &procedures()
{
    static const std::map<QString, std::function<void()>> table = {
        {QStringLiteral("frm_S_dayReport.lsDeleteTempDB"), [] { forms::screen<frm_S_dayReport>().lsDeleteTempDB(); }},
    };
    return table;
}

// Every screen by its form name; a screen with an opener of its own opens through it.
void registerScreenNames()
{
    using forms::registerScreenName;
    // Where a second argument is given, opening the screen by this name runs that function
    // instead.
    registerScreenName<FrmSplash>(QStringLiteral("FrmSplash"));
    registerScreenName<touch::FrmLogIn>(QStringLiteral("FrmLogIn"), &touch::openLogin);
    registerScreenName<touch::frm_S_Login>(QStringLiteral("frm_S_Login"), &touch::openSiteChoice);
    registerScreenName<touch::frmKey2>(QStringLiteral("frmKey2"));
    registerScreenName<touch::frmKey2_EnglishandNum>(QStringLiteral("frmKey2_EnglishandNum"));
    registerScreenName<touch::frmKey2_English>(QStringLiteral("frmKey2_English"));
    registerScreenName<touch::frmKey2_jaju>(QStringLiteral("frmKey2_jaju"));
    registerScreenName<touch::frm_MSG_001>(QStringLiteral("frm_MSG_001"));
    registerScreenName<touch::frm_MSG_002>(QStringLiteral("frm_MSG_002"));
    registerScreenName<touch::frm_MSG_004>(QStringLiteral("frm_MSG_004"));
    registerScreenName<touch::frm_MSG_End>(QStringLiteral("frm_MSG_End"));
    registerScreenName<touch::frm_MSG_Start>(QStringLiteral("frm_MSG_Start"));
    registerScreenName<frmImgShow>(QStringLiteral("frmImgShow"));
    registerScreenName<frm_S_jakupjisi_list>(QStringLiteral("frm_S_jakupjisi_list"));
    registerScreenName<frm_S_Jakup>(QStringLiteral("frm_S_Jakup"));
    registerScreenName<frm_S_dayReport>(QStringLiteral("frm_S_dayReport"));
    registerScreenName<frm_S_employee>(QStringLiteral("frm_S_employee"));
    registerScreenName<frm_S_starttime>(QStringLiteral("frm_S_starttime"));
    registerScreenName<frm_S_endtime>(QStringLiteral("frm_S_endtime"));
    registerScreenName<frm_MSG_003>(QStringLiteral("frm_MSG_003"));
    registerScreenName<frm_S_badqty>(QStringLiteral("frm_S_badqty"));
    registerScreenName<frm_S_bigadong2>(QStringLiteral("frm_S_bigadong2"));
    // Opening by name goes through openLotChoice, so a scripted open gets the same prefill from
    // the running screen's active row.
    registerScreenName<frm_S_lot_select>(QStringLiteral("frm_S_lot_select"), &openLotChoice);
    registerScreenName<frm_S_operation_sheet>(QStringLiteral("frm_S_operation_sheet"));
    registerScreenName<frm_S_jajutest>(QStringLiteral("frm_S_jajutest"));
    registerScreenName<frm_S_jaju_employee>(QStringLiteral("frm_S_jaju_employee"));
    registerScreenName<frm_S_test>(QStringLiteral("frm_S_test"));
    // Both picture screens open through openEndingScreen, so opening them by name also makes their
    // close end the program.
    registerScreenName<frm_S_ImgSHow_One>(QStringLiteral("frm_S_ImgSHow_One"), &openEndingScreen<frm_S_ImgSHow_One>);
    registerScreenName<frm_S_ImgSHow_Two>(QStringLiteral("frm_S_ImgSHow_Two"), &openEndingScreen<frm_S_ImgSHow_Two>);
    registerScreenName<frm_S_Report_badqty>(QStringLiteral("frm_S_Report_badqty"), &history::openDefectHistory);
    registerScreenName<frm_S_Report_bigadong>(QStringLiteral("frm_S_Report_bigadong"), &history::openDowntimeHistory);
    registerScreenName<frm_S_Report_Sangsan>(QStringLiteral("frm_S_Report_Sangsan"), &history::openProductionHistory);
    registerScreenName<DataReport1>(QStringLiteral("DataReport1"));
}

} // namespace

void setUp(QApplication &)
{
    QApplication::setApplicationName(QStringLiteral("Report_NORVA"));
    // The program ends at its exit commands, at the status board's close and when start-up
    // fails; never because the last window Qt counts (often a dialog over the full screens,
    // which are tool windows) has closed.
    QApplication::setQuitOnLastWindowClosed(false);
    forms::installFontSubstitutions();

    ModFN::setImageViewer(&frmImgShow::showImage);
    touch::setMasterLoginHash(Installation::read().masterLoginHash);
    production::registerWorkOrderList();
    production::registerDayReport();
    production::registerRunningDialogs();
    inspection::registerScreens();
    history::registerOpeners();
    // The entry opener set here is the plain one; startUp replaces it afterwards, so that call
    // must follow setUp.
    FrmSplash::setEntryOpener(&openEntryScreen);
    registerScreenNames();
}

bool callProcedure(const QString &name)
{
    // The name must first be in the table; then the screen named before the first dot must exist
    // and be loaded. If either check fails, it returns false and runs nothing.
    const auto found = procedures().find(name);
    if (found == procedures().end())
        return false;
    // For "frm_S_dayReport.lsDeleteTempDB", section gives "frm_S_dayReport".
    forms::Screen *s = forms::screenNamed(name.section(QLatin1Char('.'), 0, 0));
    if (!s || !s->Loaded())
        return false;
    found->second();
    return true;
}

QStringList procedureNames()
{
    QStringList out;
    // Names come out in the map's sorted key order.
    for (const auto &[name, run] : procedures())
        out << name;
    return out;
}

void openEntryScreen()
{
    // A value that matches none of the four cases opens nothing.
    switch (Installation::read().entry) {
    case Installation::EntryScreen::Login:
        touch::openLogin();
        break;
    case Installation::EntryScreen::SiteChoice:
        touch::openSiteChoice();
        break;
    case Installation::EntryScreen::StatusBoard:
        // Opens through openEndingScreen, so closing the status board exits with status 0.
        openEndingScreen<frm_S_ImgSHow_One>();
        break;
    case Installation::EntryScreen::Picture:
        // A picture-monitor PC: the loader cycles on its own.
        openEndingScreen<frm_S_ImgSHow_Two>();
        break;
    }
}

int startUp(QApplication &app, const std::function<void()> &entryOpened)
{
    setUp(app);
    // Replaces the opener that setUp gave the splash; the lambda copies entryOpened, so the
    // caller's function object need not outlive this call.
    FrmSplash::setEntryOpener([entryOpened] {
        openEntryScreen();
        if (entryOpened)
            entryOpened();
    });
    FrmSplash &splash = forms::screen<FrmSplash>();
    // When load leaves the splash ended, start-up stops with status 0 and the event loop never
    // runs.
    splash.load();
    if (splash.ended())
        return 0;
    splash.show();
    return app.exec();
}

} // namespace client
