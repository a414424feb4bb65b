// The silence rules on the desktop: their page in the alert settings
// (ticks, counts, tolerances, the digest's time, defaults for what does not
// read) and the station page's status column with its lamp, from the
// state a run of the scheduler kept beside the table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "alerts/AlertDispatch.h"
#include "app/stations/AlertSetupDialog.h"
#include "app/stations/StationPage.h"
#include "link/Waiter.h"
#include "stations/AlertStateFile.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Looks up a descendant widget of type W by its object name. When there is none, it records a
// nonfatal failure that carries the name and still returns null, so the report says which widget
// was missing.
template <typename W>
W* Child(QWidget* parent, const char* name) {
    W* w = parent->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(AlertSetup, TheSilencePageKeepsTheRulesAndTheDigest) {
    PortMap ports;
    RealWaiter waiter;
    SystemClock clock;
    AlertDispatcher dispatcher{ports, waiter, clock, nullptr};
    AlertSetupDialog dlg{{3}, AlertNamesFor(0), dispatcher};
    auto* pages = Child<QTabWidget>(&dlg, "pcAlert");
    // The silence rules are on the dialog's last tab, so the test counts from the end rather than
    // using a fixed index.
    EXPECT_EQ(pages->tabText(pages->count() - 1), QStringLiteral("Silence"));

    AlertConfig c;
    c.Silence.SilentSensor = true;
    c.Silence.FlatLineSamples = 18;
    // In the per-sensor tolerance array, index 1 is temperature and index 6 is oxygen (see
    // edtFlatTolOxygen below).
    c.Silence.FlatTolerance[1] = 0.002;  // temperature
    c.Silence.Digest = true;
    // DigestMinute counts minutes since midnight: 6 * 60 + 45 = 405, and the field shows it
    // zero-padded as "06:45".
    c.Silence.DigestMinute = 6 * 60 + 45;
    dlg.Load(c);
    EXPECT_FALSE(Child<QCheckBox>(&dlg, "cbSilentStation")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(&dlg, "cbSilentSensor")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(&dlg, "edtFlatLineSamples")->text(), QStringLiteral("18"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "edtFlatTolTemp")->text(), QStringLiteral("0.002"));
    EXPECT_EQ(Child<QLineEdit>(&dlg, "edtDigestTime")->text(), QStringLiteral("06:45"));
    // Settings() reads its values back from the fields, so the text "0.002" must parse to the same
    // double that was loaded.
    EXPECT_EQ(dlg.Settings().Silence.FlatTolerance[1], 0.002);

    Child<QCheckBox>(&dlg, "cbSilentStation")->setChecked(true);
    // A comma is taken as the decimal point, so "2,5" reads as 2.5.
    Child<QLineEdit>(&dlg, "edtSilentIntervals")->setText(QStringLiteral("2,5"));
    // Text that is not a number, and a sample count of zero, are not kept: each field falls back
    // to its default (30 minutes and 3 samples).
    Child<QLineEdit>(&dlg, "edtSilentMinMinutes")->setText(QStringLiteral("a while"));
    Child<QLineEdit>(&dlg, "edtSilentSensorSamples")->setText(QStringLiteral("0"));
    // "0,2" becomes 0.2 in slot 6, the oxygen tolerance.
    Child<QLineEdit>(&dlg, "edtFlatTolOxygen")->setText(QStringLiteral("0,2"));
    // A one-digit hour is accepted: "7:30" gives 7 * 60 + 30 = 450.
    Child<QLineEdit>(&dlg, "edtDigestTime")->setText(QStringLiteral("7:30"));
    SilenceSettings s = dlg.Settings().Silence;
    EXPECT_TRUE(s.SilentStation);
    EXPECT_EQ(s.SilentIntervals, 2.5);
    EXPECT_EQ(s.SilentMinMinutes, 30) << "not a number: the default";
    EXPECT_EQ(s.SilentSensorSamples, 3) << "no sample at all: the default";
    EXPECT_EQ(s.FlatTolerance[6], 0.2);
    EXPECT_TRUE(s.Digest);
    EXPECT_EQ(s.DigestMinute, 7 * 60 + 30);
    // A digest time that is no time leaves the digest off.
    Child<QLineEdit>(&dlg, "edtDigestTime")->setText(QStringLiteral("25:00"));
    EXPECT_FALSE(dlg.Settings().Silence.Digest);
}

TEST(StationPage, TheStatusColumnShowsTheSilenceRulesWithTheirLamp) {
    test::TempDir dir;
    // Two stations, Fjord and Bay, each with its own folder under the temp dir and an interval of
    // 10.
    StationTable table(2);
    for (std::size_t i = 0; i < 2; ++i) {
        table[i].S.Name = i == 0 ? "Fjord" : "Bay";
        table[i].S.Prefix = table[i].S.Name;
        table[i].S.Host = "10.0.0." + std::to_string(i + 1);
        table[i].S.Folder = dir / (table[i].S.Name + "/");
        table[i].S.Interval = 10;
    }
    std::string error;
    ASSERT_TRUE(SaveStationFile(dir / "VX800TCPdb.DBS", table, error)) << error;
    // As a run of the scheduler left it: Fjord's turbidity sends nothing.
    StationAlertState fjord;
    // Only Fjord gets a state, and its entry at index 1 is labelled "Turb". Bay has no entry,
    // which is what leaves its row blank below.
    fjord.Silence[1] = {3, 45658.5, 45658.51, 45658.52, "Turb"};
    AlertStateFile state;
    state.Set("Fjord", fjord);
    // The state file's path is derived from the station file's path, so the page finds it from the
    // table path alone.
    ASSERT_TRUE(state.Save(AlertStateFilePath(dir / "VX800TCPdb.DBS"), error)) << error;

    // A VirtualClock, so the page's view does not depend on the real time.
    VirtualClock clock;
    StationPage page(clock, dir / "VX800TCPdb.DBS", nullptr,
                     {dir / "user.conf", dir / "machine.conf", false});
    const QTreeWidget* list = page.List();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(8), QStringLiteral("Status"));
    // Column 8 joins the label into "No Turb Alarm" and adds a lamp icon. A station with no kept
    // state gets empty text and a null icon.
    EXPECT_EQ(list->topLevelItem(0)->text(8), QStringLiteral("No Turb Alarm"));
    EXPECT_FALSE(list->topLevelItem(0)->icon(8).isNull());
    EXPECT_EQ(list->topLevelItem(1)->text(8), QString());
    EXPECT_TRUE(list->topLevelItem(1)->icon(8).isNull());
}

}  // namespace
}  // namespace vx
