// Every command of the main window where the user finds it: menus, toolbar,
// popups and the buttons of the instrument and station pages, with caption,
// shortcut and whether it can be used with no file, a CTD file, a file of an
// air-pressure instrument and a file of pressure alone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "app/instrument/InstrumentPage.h"
#include "app/stations/StationPage.h"
#include "charts/GraphPage.h"
#include "data/ChannelFlags.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// The files the map is walked with.
enum File { kNoFile, kCtd, kAir, kPressure, kFiles };
// Indexed by File, so the enum order and these names must stay in step. They only label failures
// through SCOPED_TRACE.
constexpr std::array<const char*, kFiles> kFileNames{"no file", "CTD file", "air-pressure file",
                                                     "pressure-only file"};

// Selects how Find looks an item up: a named action, a menu bar menu by its title, a toolbar
// action, a button on the instrument or station page, or an entry of one of the two popups.
enum class Where {
    Action,
    Menu,
    Toolbar,
    InstrumentButton,
    StationButton,
    GraphPopup,
    StationPopup
};

// Filled in position order, so the fields after caption may be left out. For example, "0101" means
// disabled with no file, enabled with a CTD file, disabled with an air-pressure file and enabled
// with a pressure-only file.
struct Item {
    Where where;
    const char* name;  // object name; for menus their caption
    const char* caption;
    // With each file: '1' enabled, '0' shown disabled, '-' hidden.
    const char* enabled = "1111";
    // Empty means the action must have no shortcut at all. It is compared only for Where::Action
    // items.
    QKeySequence key = {};
    // Captions that change with the file (nullptr: as `caption`).
    std::array<const char*, kFiles> captions = {};
};

// Shortens the platform's standard key entries in the table below.
QKeySequence K(QKeySequence::StandardKey k) {
    return QKeySequence(k);
}

// Built on first use: the platform's standard keys need the application.
const std::vector<Item>& Map() {
    // Static, so the table is built once, on the first call. That call comes from a test, after
    // the application exists. The order of entries only decides which missing item stops the walk
    // first.
    static const std::vector<Item> map{
        // File
        {Where::Menu, "&File", "&File"},
        {Where::Action, "mnuOpen", "&Open...", "1111", K(QKeySequence::Open)},
        {Where::Menu, "&Export", "&Export", "0111"},
        {Where::Action, "mnuExportList", "&List", "0111", QKeySequence(Qt::CTRL | Qt::Key_E)},
        {Where::Action, "mnuExportStdDepth", "Standard &depths", "0101"},
        {Where::Action, "mnuExportStdDepthSect", "Standard Depth &Sectioned", "0101"},
        {Where::Action, "mnuExportStdTemp", "Standard &temperatures", "0101"},
        {Where::Action, "mnuSonarFile", "S&onar file", "0100"},
        {Where::Action, "mnuLybin", "L&ybin file (Bathy data.xml)", "0111"},
        {Where::Action, "mnuExportTide", "Tide data", "0111"},
        {Where::Action, "mnuImportAscii", "&Import ASCII..."},
        {Where::Action, "mnuSetRange", "Set &range...", "0111", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {Where::Action, "mnuScaling", "Set s&caling..."},
        {Where::Action, "mnuPageSetup", "P&age setup.."},
        {Where::Action, "mnuPrint", "&Print...", "1111", K(QKeySequence::Print)},
        {Where::Action, "mnuCloseFile", "&Close file", "0111", K(QKeySequence::Close)},
        {Where::Action, "mnuExit", "E&xit", "1111", K(QKeySequence::Quit)},
        // View
        {Where::Menu, "&View", "&View"},
        {Where::Action, "mnuList", "&List", "1111", QKeySequence(Qt::Key_F5)},
        {Where::Menu, "T&ables", "T&ables"},
        {Where::Action, "mnuStdDepth", "Standard &Depth", "1101", QKeySequence(Qt::Key_F7)},
        {Where::Action, "mnuStdDepthSect", "Standard Depth &Sectioned", "1101"},
        {Where::Action, "mnuStdTemp", "Standard &Temp", "1101"},
        {Where::Menu, "&Graph", "&Graph"},
        {Where::Menu, "&Time", "&Time"},
        {Where::Action,
         "mnuTime0",
         "&Salinity / Temperature",
         "-11-",
         {},
         {nullptr, nullptr, "&Temperature / Air pressure", nullptr}},
        {Where::Action, "mnuTime1", "Sound &velocity / Density"},
        {Where::Action, "mnuTime2", "&Oxygen"},
        {Where::Action, "mnuTime3", "&Depth"},
        {Where::Action, "mnuTime4", "Optional &sensor"},
        {Where::Action, "mnuTime5", "Optional sensor &2"},
        {Where::Action, "mnuTime6", "&Conductivity / Temperature", "-1--"},
        // The TEOS-10 kinds only while Display > TEOS-10 columns is on.
        {Where::Action, "mnuTime7", "S&A / CT (TEOS-10)", "----"},
        {Where::Action, "mnuTime8", "σ0 / &N² (TEOS-10)", "----"},
        {Where::Menu, "&Depth", "&Depth"},
        {Where::Action,
         "mnuDepth0",
         "&Salinity / Temperature",
         "-10-",
         {},
         {nullptr, nullptr, "&Temperature / Air pressure", nullptr}},
        {Where::Action, "mnuDepth1", "Sound &velocity / Density", "1101"},
        {Where::Action, "mnuDepth2", "&Oxygen", "1101"},
        {Where::Action, "mnuDepth3", "&T-S diagram", "-1--"},
        {Where::Action, "mnuDepth4", "Optional &sensor", "1101"},
        {Where::Action, "mnuDepth5", "Optional sensor &2", "1101"},
        {Where::Action, "mnuDepth6", "&Conductivity / Temperature", "-1--"},
        {Where::Action, "mnuDepth7", "S&A / CT (TEOS-10)", "----"},
        {Where::Action, "mnuDepth8", "σ0 / &N² (TEOS-10)", "----"},
        {Where::Action, "mnuOverlay", "&Overlay..."},
        {Where::Action, "mnuInstrument", "&Instrument", "1111", QKeySequence(Qt::Key_F6)},
        // Display
        {Where::Menu, "&Display", "&Display"},
        {Where::Action, "mnuToolbar", "&Toolbar"},
        {Where::Action, "mnuStatusbar", "&Statusbar"},
        {Where::Action, "mnuLegend", "&Legend"},
        {Where::Action, "mnuGPSPos", "&GPS position"},
        {Where::Action, "mnuOnlySelected", "&Only selected series"},
        // Only in only-selected-series mode, which is off at the first start.
        {Where::Action, "mnuAverage", "&Average", "0000"},
        {Where::Action, "mnuTeos10", "&TEOS-10 columns"},
        {Where::Action, "mnuDensity", "&Density"},
        {Where::Action, "mnuCalcDensity", "Calculated density for RM instruments"},
        {Where::Action, "mnuDepthType", "Depth calculation..."},
        {Where::Action, "mnuOxUnit", "Select oxygen unit"},
        {Where::Action, "mnuTurbUnit", "Select turbidity unit"},
        {Where::Action, "mnuAvgInStdDepthSect", "Avg columns in Std Depth Sectioned"},
        {Where::Action, "mnuShowDypSectSnitt", "Avg all passes in Std Depth Sectioned..."},
        {Where::Action, "mnuGraphColors", "&Graph color settings..."},
        {Where::Action, "mnuIsopycnals", "&Isopycnals..."},
        {Where::Action, "mnuExportDateTime", "Select export file date/time format"},
        // Util
        {Where::Menu, "&Util", "&Util"},
        {Where::Action, "mnuEraseMeasurements", "R&emove spikes..."},
        {Where::Action, "mnuSplitFile", "&Split data file..."},
        {Where::Action, "mnuComputeSoundV", "Compute Sound &velocity..."},
        // The CTD file has both salinity and conductivity, the others neither.
        {Where::Action, "mnuConvertconductivitytosalinity", "Conv&ert salinity to conductivity",
         "0000"},
        {Where::Action,
         "mnuUpdatebar",
         "&Update barometric pressure for Ox measurements...",
         "1111",
         {},
         {nullptr, "&Update barometric pressure...",
          "&Update barometric pressure / salinity / Chart Datum...",
          "&Update barometric pressure / salinity / Chart Datum..."}},
        {Where::Action, "mnuUpdatemeasurementposition", "Update measurement &position..."},
        {Where::Action, "mnuChangeStdDepths", "Change standard &depths..."},
        {Where::Action, "mnuChangestandarddepthsections", "Change standard depth sectio&ns..."},
        {Where::Action, "mnuChangestandardtemperatures", "Change standard &temperatures..."},
        {Where::Action, "mnuRecalculateCal", "&Recalculate calibration coefficients..."},
        {Where::Action, "mnuSurfer", "&Iso-line data for SURFER..."},
        {Where::Action, "mnuCalRAW", "&Calibration from RAW data..."},
        {Where::Action, "Rinkooxygencalibration1", "Rinko oxygen calibration"},
        {Where::Action, "mnuOptionalChannel", "Set heading and unit for &optional channel...",
         "0111"},
        {Where::Action, "mnuEditStart", "Edit starting time", "0111"},
        // Enabled when the call list's dialog answers it.
        {Where::Action, "mnuAutoReadout", "Automatic readouts"},
        {Where::Action, "mnuAdjust", "Adjust measurement values", "0111"},
        {Where::Action, "mnuMinDepthMask", "Set minimum depth mask"},
        {Where::Action, "mnuCastParts", "C&ast parts...", "0111"},
        // Help
        {Where::Menu, "&Help", "&Help"},
        {Where::Action, "mnuAbout", "&About...", "1111", K(QKeySequence::HelpContents)},
        // Toolbar (the texts are the buttons' hints)
        {Where::Toolbar, "tbOpen", "Open"},
        {Where::Toolbar, "tbSelect", "Select", "0111"},
        {Where::Toolbar, "tbPrint", "Print"},
        {Where::Toolbar, "tbMargins", "Margins"},
        {Where::Toolbar, "tbList", "List"},
        {Where::Toolbar, "tbTables", "Tables", "1101"},
        {Where::Toolbar, "tbDepthGraph", "Depth graph", "1101"},
        {Where::Toolbar, "tbTimeGraph", "Time graph"},
        {Where::Toolbar, "tbMgraph", "Multigraph", "1101"},
        {Where::Toolbar, "tbInstrument", "Instrument"},
        {Where::Toolbar, "sbtnTCP", "TCP readout"},
        {Where::Toolbar, "tbExit", "Exit program"},
        // Popup of the graph page: the view commands, the graph kinds, the copy
        {Where::GraphPopup, "mnuList", "&List"},
        {Where::GraphPopup, "mnuInstrument", "&Instrument"},
        {Where::GraphPopup,
         "popGraph0",
         "&Salinity / Temperature",
         "-11-",
         {},
         {nullptr, nullptr, "&Temperature / Air pressure", nullptr}},
        {Where::GraphPopup, "Copy to Clipboard", "Copy to Clipboard"},
        // Instrument page
        {Where::InstrumentButton, "btnSetup", "&Setup"},
        {Where::InstrumentButton, "btnDownload", "&Download"},
        {Where::InstrumentButton, "btnLogReadout", "&Log"},
        {Where::InstrumentButton, "btnPrint", "&Print"},
        // Shown once an auxiliary port is set (none in a new profile).
        {Where::InstrumentButton, "btnSonar", "S&onar", "----"},
        {Where::InstrumentButton, "btnPhone", "&Call"},
        {Where::InstrumentButton, "btnPhoneAnswer", "&Receive"},
        {Where::InstrumentButton, "btnSaveText", "Save &text"},
        {Where::InstrumentButton, "btnBurst", "&Burst"},
        // Station page: the table's buttons wait for the scheduler to be enabled.
        {Where::StationButton, "btnAdd", "Add", "0000"},
        {Where::StationButton, "btnRemove", "Remove", "0000"},
        {Where::StationButton, "btnEdit", "Edit", "0000"},
        {Where::StationButton, "btnReadAll", "Read all", "0000"},
        {Where::StationButton, "btnAlerts", "Alerts"},
        // Its caption and enabling follow the station it is opened on.
        {Where::StationPopup, "mnuViewGraph", "View graph"},
    };
    // A reference to the static table, valid for the whole run.
    return map;
}

// Answers the series selection that opening a file shows.
class AcceptModals {
  public:
    // Like the acceptor in the export tests, but it keeps no captions. It also answers any other
    // dialog a triggered command shows.
    AcceptModals() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        timer_.start(20);
    }

  private:
    QTimer timer_;
};

// The station table is placed in the temporary folder with the two settings files, so the station
// page starts from a new table. Files other than kAir and kPressure keep the sample's default
// channels.
struct Fixture {
    explicit Fixture(File file) {
        options.SettingsPath = dir.Path() + "/VxInstr.conf";
        options.MachineSettingsPath = dir.Path() + "/machine.conf";
        options.StationTablePath = dir.Path() + "/stations.txt";
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
        // With no file the window is checked as it starts, with nothing open.
        if (file == kNoFile)
            return;
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 30;
        if (file == kAir)
            spec.channelFlags = ch::Temperature | ch::Pressure | ch::AirPressure;
        else if (file == kPressure)
            spec.channelFlags = ch::Pressure;
        const std::string base = dir.Path() + "/CAST";
        EXPECT_TRUE(sim::WriteSampleFileSet(base, spec));
        // The series selection this shows is answered by the modals member.
        EXPECT_TRUE(window->OpenFile(QString::fromStdString(base)));
    }
    test::TempDir dir;
    AppOptions options;
    test::RecordingPrompter prompter;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
    AcceptModals modals;
};

// An action is usable when it and every menu it is reached through are enabled.
bool Usable(QAction* a) {
    if (!a->isEnabled())
        return false;
    for (QObject* o : a->associatedObjects())
        for (auto* m = qobject_cast<QMenu*>(o); m; m = qobject_cast<QMenu*>(m->parentWidget()))
            if (!m->isEnabled())
                return false;
    return true;
}

// True as soon as any object the action is added to passes the test `is`.
bool InContainer(QAction* a, const std::function<bool(QObject*)>& is) {
    for (QObject* o : a->associatedObjects())
        if (is(o))
            return true;
    return false;
}

// A default Found has placed false. Find returns it for anything it cannot locate, and the test
// then stops on it.
struct Found {
    QString caption;
    bool enabled = false;
    QKeySequence key;
    bool placed = false;  // where the user finds it
    bool visible = true;
};

Found Find(MainWindow& w, const Item& item) {
    const QString name = QString::fromLatin1(item.name);
    // A null action gives the default Found. Otherwise the caption, usability, shortcut and
    // visibility are read from the action, and `placed` is decided by the caller.
    const auto fromAction = [](QAction* a, bool placed) {
        return a ? Found{a->text(), Usable(a), a->shortcut(), placed, a->isVisible()} : Found{};
    };
    switch (item.where) {
        case Where::Action: {
            QAction* a = w.Action(name);
            // The action must be in some menu other than the graph page's popup, so an entry
            // reachable only from the popup does not count as placed.
            return fromAction(a, a && InContainer(a, [&](QObject* o) {
                                     return qobject_cast<QMenu*>(o) && o != w.Graphs()->PopupMenu();
                                 }));
        }
        case Where::Toolbar: {
            QAction* a = w.Action(name);
            return fromAction(
                a, a && InContainer(a, [](QObject* o) { return qobject_cast<QToolBar*>(o); }));
        }
        // Menus are matched by their full title, ampersand included. Their enabling goes through
        // Usable on the menu's own action, so a disabled parent menu counts too.
        case Where::Menu:
            for (QMenu* m : w.menuBar()->findChildren<QMenu*>())
                if (m->title() == name)
                    return Found{m->title(), Usable(m->menuAction()), {}, true};
            return {};
        // Matched by object name or by caption, because the copy entry is listed under its
        // caption.
        case Where::GraphPopup:
            for (QAction* a : w.Graphs()->PopupMenu()->actions())
                if (a->objectName() == name || a->text() == name)
                    return fromAction(a, true);
            return {};
        case Where::InstrumentButton:
        // isHidden rather than isVisible, because a button on a page that is not the current one
        // is never visible. Hiding is checked on the button alone, and a hidden button counts as
        // disabled.
        case Where::StationButton: {
            QWidget* page = item.where == Where::InstrumentButton
                                ? static_cast<QWidget*>(w.Instrument())
                                : static_cast<QWidget*>(w.Stations());
            auto* b = page->findChild<QPushButton*>(name);
            return b ? Found{b->text(), b->isEnabled() && !b->isHidden(), b->shortcut(), true,
                             !b->isHidden()}
                     : Found{};
        }
        // The view-graph action is taken from the station page. It only has to match the listed
        // name and be added to some container.
        case Where::StationPopup: {
            QAction* a = w.Stations()->ViewGraphAction();
            return fromAction(a, a && a->objectName() == name &&
                                     InContainer(a, [](QObject* o) { return o != nullptr; }));
        }
    }
    // Keeps every path through the function returning a value.
    return {};
}

// Each file gets a new fixture, and so new settings and a new window, so nothing one file turns on
// carries over to the next.
TEST(MenuMap, EveryCommandWithItsCaptionShortcutAndEnabling) {
    for (int file = kNoFile; file < kFiles; ++file) {
        SCOPED_TRACE(kFileNames[static_cast<std::size_t>(file)]);
        Fixture f(static_cast<File>(file));
        if (file != kNoFile) {
            ASSERT_TRUE(f.app->S.Store.Loaded);
        }
        for (const Item& item : Map()) {
            SCOPED_TRACE(item.name);
            const Found found = Find(*f.window, item);
            // A fatal failure here ends the whole test, including the files not yet walked.
            ASSERT_TRUE(found.placed) << "not found where the user looks for it";
            // A null entry in captions means the caption does not change for this file.
            const char* caption = item.captions[static_cast<std::size_t>(file)];
            EXPECT_EQ(found.caption.toStdString(), caption ? caption : item.caption);
            EXPECT_EQ(found.visible, item.enabled[file] != '-');
            // Only '1' expects enabled, so an item marked '-' must be disabled as well as hidden.
            EXPECT_EQ(found.enabled, item.enabled[file] == '1');
            if (item.where == Where::Action) {
                // Toolbar and popup entries share actions with the menus, so their shortcuts are
                // only checked once, through the menu items.
                EXPECT_EQ(found.key, item.key);
            }
        }
    }
}

// Alt and a letter reach one entry of File › Export: no two of its entries
// underline the same letter. (The captions of the older menus are kept as
// users know them, shared letters and all.)
TEST(MenuMap, NoTwoExportEntriesShareTheirLetter) {
    // With a CTD file open every Export entry is present. Menus titled anything other than
    // "&Export" are skipped.
    Fixture f(kCtd);
    for (QMenu* menu : f.window->menuBar()->findChildren<QMenu*>()) {
        if (menu->title() != QStringLiteral("&Export"))
            continue;
        std::map<QChar, QString> taken;
        for (QAction* a : menu->actions()) {
            const QString text = a->text();
            // Skips escaped ampersands. In "Save && &Load" the first '&' is at 5 and is followed
            // by '&', so the search resumes at 7 and finds 8, making 'L' the underlined letter.
            qsizetype amp = text.indexOf(QLatin1Char('&'));
            while (amp >= 0 && amp + 1 < text.size() && text.at(amp + 1) == QLatin1Char('&'))
                amp = text.indexOf(QLatin1Char('&'), amp + 2);  // "&&" is an ampersand
            // Separators, entries with no underlined letter and a trailing '&' take no letter.
            if (a->isSeparator() || amp < 0 || amp + 1 >= text.size())
                continue;
            // Lowercased, so "&List" and "&load" would be reported as sharing a letter.
            const QChar letter = text.at(amp + 1).toLower();
            // When the letter is already taken, `at` points to the first entry holding it, for the
            // failure message.
            const auto [at, added] = taken.emplace(letter, text);
            EXPECT_TRUE(added) << menu->title().toStdString() << ": \"" << text.toStdString()
                               << "\" and \"" << at->second.toStdString() << "\"";
        }
    }
}

// The view commands, wherever they are given, show their page.
TEST(MenuMap, TheViewCommandsShowTheirPages) {
    // A CTD file is used because it is the file with which every listed command is enabled.
    Fixture f(kCtd);
    MainWindow& w = *f.window;
    struct Case {
        const char* action;
        MainWindow::Page page;
    };
    const Case cases[] = {
        {"mnuInstrument", MainWindow::Page::Instrument},
        {"tbList", MainWindow::Page::List},
        {"mnuStdDepth", MainWindow::Page::Tables},
        {"sbtnTCP", MainWindow::Page::Stations},
        {"tbTables", MainWindow::Page::Tables},
        {"tbTimeGraph", MainWindow::Page::Graphs},
        {"tbInstrument", MainWindow::Page::Instrument},
        {"mnuDepth3", MainWindow::Page::Graphs},
        {"mnuList", MainWindow::Page::List},
    };
    // The cases run in order on one window, and each reads the current page right after its own
    // trigger.
    for (const Case& c : cases) {
        w.Action(QString::fromLatin1(c.action))->trigger();
        EXPECT_EQ(w.CurrentPage(), c.page) << c.action;
    }
}

// A graph of one measurement cannot be drawn: the list comes back with the message.
TEST(MenuMap, AGraphOfOneMeasurementGoesBackToTheList) {
    Fixture f(kCtd);
    MainWindow& w = *f.window;
    // Making the last selected measurement the first one leaves a single measurement selected.
    f.app->S.Sel.SelLast = f.app->S.Sel.SelFirst;
    // Clears the messages from opening the file, so that only the graph command's messages are
    // compared.
    f.prompter.said.clear();
    w.Action(QStringLiteral("mnuTime0"))->trigger();
    EXPECT_EQ(w.CurrentPage(), MainWindow::Page::List);
    // Compared as a whole vector, so the refusal must be the only message said.
    EXPECT_EQ(f.prompter.said,
              std::vector<std::string>{
                  "error:Only 1 measurement selected. Graphic display not possible."});
}

}  // namespace
}  // namespace vx
