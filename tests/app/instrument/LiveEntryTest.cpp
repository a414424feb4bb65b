// The live log: the entry page's fields reach the download's checks with
// their messages, and a recording from the simulator is saved on Stop.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "InstrumentBench.h"
#include "app/instrument/EndPositionPage.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/LiveEntryPage.h"
#include "data/DateTime.h"
#include "data/FileSet.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphDialog.h"
#include "support/RawFileSet.h"
#include "support/SeawaterReference.h"

namespace vx {
namespace {

using test::InstrumentBench;
namespace fs = std::filesystem;

void Type(InstrumentDownloadDialog& dlg, const char* name, const std::string& text) {
    auto* e = dlg.EntryPage()->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(e, nullptr) << name;
    e->setText(QString::fromStdString(text));
}

std::vector<fs::path> LiveLogs(const InstrumentBench& b) {
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(b.dir.Path()))
        if (e.path().filename().string().rfind("vx800log", 0) == 0)
            logs.push_back(e.path());
    return logs;
}

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LiveEntry, EachFieldInErrorIsNamed) {
    struct Case {
        const char* field;  // the one that differs from a good entry
        std::string text;
        std::string said;  // empty: accepted
    };
    const Case cases[] = {
        {"edtInstNo", "12a", "warning:Error in instrument number field"},
        {"edtType", "", "warning:Set instrument type"},
        {"edtType", "TSD", "yesno:Instrument type: STD?"},  // answered No
        {"edtDate", "25-1-1", "warning:Error in date field. Use YY-MM-DD."},
        {"edtTime", "12:00", "warning:Error in time field. Use HH-MM-SS."},
        {"edtInterval", "min", "warning:Error in interval field. Use ### min/sec."},
        {"edtLatDeg", "91",
         "warning:Error in latitude field. Use ## deg and ##.### decimal minutes."},
        {"edtLonHem", "W", ""},  // the hemisphere is a letter, not a check
        {"edtLonDeg", "181",
         "warning:Error in longitude field. Use ### deg and ##.### decimal minutes."},
        {"edtInterval", "2 MIN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = \"" + c.text + "\"");
        InstrumentBench b;
        b.session.Settings.GpsDisplay = true;  // Display > GPS position
        b.prompter.answer = false;
        InstrumentDownloadDialog dlg(b.Links());
        dlg.Begin(DownloadKind::Live);
        ASSERT_EQ(dlg.Pages()->currentWidget(), dlg.EntryPage());
        // Prefilled with the time of the opening.
        EXPECT_EQ(dlg.EntryPage()->Entry().Date, "25-01-01");
        EXPECT_EQ(dlg.EntryPage()->Entry().Time, "12-00-00");
        Type(dlg, "edtType", "STD");
        Type(dlg, "edtInstNo", "12");
        Type(dlg, "edtInterval", "10 sec");
        Type(dlg, "edtLatDeg", "59");
        Type(dlg, "edtLatMin", "30.5");
        Type(dlg, "edtLatHem", "N");
        Type(dlg, "edtLonDeg", "10");
        Type(dlg, "edtLonMin", "45,25");
        Type(dlg, "edtLonHem", "E");
        Type(dlg, c.field, c.text);
        dlg.EntryPage()->OkButton()->click();

        if (c.said.empty()) {
            EXPECT_TRUE(b.prompter.said.empty()) << testing::PrintToString(b.prompter.said);
            EXPECT_EQ(dlg.Pages()->currentWidget(), dlg.ProgressPage());
            const auto logs = LiveLogs(b);
            ASSERT_EQ(logs.size(), 1u);
            const std::string interval = c.text == "2 MIN" ? "2MIN" : "10SEC";
            EXPECT_EQ(Contents(logs[0]),
                      "DATE 25-01-01 TIME 12-00-00 INTV " + interval + "\r\nSTD REF NO 12\r\n");
            // The user's Cancel drops the recording and its log.
            dlg.findChild<QPushButton*>("btnCancel")->click();
            EXPECT_FALSE(dlg.Running());
            EXPECT_TRUE(LiveLogs(b).empty());
        } else {
            EXPECT_EQ(b.prompter.said, (std::vector<std::string>{c.said}));
            EXPECT_EQ(dlg.Pages()->currentWidget(), dlg.EntryPage());
            EXPECT_TRUE(dlg.Running());
            EXPECT_TRUE(LiveLogs(b).empty());
        }
    }
}

// Start wakes the instrument to measure; its lines fill in the type and
// the interval; OK records, Stop saves. A recording that cannot be saved
// keeps what was received.
TEST(LiveEntry, RecordsTheInstrumentUntilStop) {
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "saved" : "save dialog cancelled");
        InstrumentBench b;
        sim::InstrumentOptions firmware;  // this one starts measuring after its warm-up
        firmware.style = sim::StartStyle::SensorWarmUp;
        b.AttachSimulator(test::Casts(1, 5), firmware);
        if (save)
            b.prompter.saveName = b.Path("LIVE.VX8");
        InstrumentDownloadDialog dlg(b.Links());
        QSignalSpy saved(&dlg, &InstrumentDownloadDialog::saved);
        QSignalSpy records(&dlg, &InstrumentDownloadDialog::liveRecord);
        dlg.Begin(DownloadKind::Live);
        dlg.EntryPage()->StartButton()->click();
        b.w.Sleep(15000);  // the warm-up, then measurements
        // The instrument's own date and header lines fill in the page.
        const Download::LiveEntry seen = dlg.EntryPage()->Entry();
        EXPECT_EQ(seen.Type, "SCTD");
        EXPECT_EQ(seen.InstrumentNo, "1234");
        EXPECT_EQ(seen.Interval, "1 Sec");

        Type(dlg, "edtInstNo", "12");
        dlg.EntryPage()->OkButton()->click();
        ASSERT_EQ(dlg.Pages()->currentWidget(), dlg.ProgressPage())
            << testing::PrintToString(b.prompter.said);
        b.w.Sleep(30000);
        EXPECT_GT(records.count(), 1);
        dlg.findChild<QPushButton*>("btnStop")->click();
        b.w.WaitFor([&] { return !dlg.Running(); }, 60000);
        ASSERT_FALSE(dlg.Running());
        b.w.Sleep(50);  // the simulator takes what was sent last
        EXPECT_NE(b.glue->AllWritten().find('G'), std::string::npos);  // it stops measuring

        if (save) {
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            ASSERT_EQ(saved.count(), 1);
            Session s;
            s.Store.FileBase = b.Path("LIVE");
            ASSERT_TRUE(OpenFileSet(s));
            EXPECT_GT(s.Store.Count(), 1);
            EXPECT_EQ(s.Store.Header.InstrumentNo, 12);
            EXPECT_TRUE(LiveLogs(b).empty());  // the log goes with a good save
            // On disk: the sound velocity of what was measured, and a header
            // that names it.
            const std::optional<test::RawFileSet> raw = test::ReadRawFileSet(b.Path("LIVE"));
            ASSERT_TRUE(raw);
            EXPECT_EQ(raw->ChannelFlags, 0x1F);
            for (const test::RawRecord& r : raw->Records)
                EXPECT_NEAR(r.SoundVel, ref::SoundVelocity(r.Salinity, r.Temperature, r.Pressure),
                            1e-6);
        } else {
            EXPECT_EQ(dlg.result(), QDialog::Rejected);
            EXPECT_EQ(saved.count(), 0);
            const auto logs = LiveLogs(b);
            ASSERT_EQ(logs.size(), 1u);
            EXPECT_EQ(logs[0].filename().string().rfind("vx800log12", 0), 0u);
            EXPECT_EQ(b.prompter.said.back(),
                      "info:The lines received are kept in " + logs[0].string());
            EXPECT_NE(Contents(logs[0]).find("\r\nN"), std::string::npos);
        }
    }
}

// "Start" leaves the instrument measuring whatever its firmware does at the
// start-up prompt: the menu styles wait in their menu until told "L".
TEST(LiveEntry, StartLeavesEveryFirmwareMeasuring) {
    using sim::StartStyle;
    for (const StartStyle style : {StartStyle::Menu, StartStyle::WaitForMenu, StartStyle::PressM,
                                   StartStyle::SensorWarmUp}) {
        SCOPED_TRACE(static_cast<int>(style));
        InstrumentBench b;
        sim::InstrumentOptions firmware;
        firmware.style = style;
        b.AttachSimulator(test::Casts(1, 5), firmware);
        InstrumentDownloadDialog dlg(b.Links());
        QSignalSpy records(&dlg, &InstrumentDownloadDialog::liveRecord);
        dlg.Begin(DownloadKind::Live);
        dlg.EntryPage()->StartButton()->click();
        b.w.Sleep(3000);
        EXPECT_EQ(b.instrument->CurrentState(), sim::InstrumentSim::State::Logging);
        EXPECT_EQ(dlg.EntryPage()->Entry().InstrumentNo, "1234") << "its header came";
        dlg.EntryPage()->OkButton()->click();
        b.w.Sleep(5000);
        EXPECT_GE(records.count(), 3);
        dlg.findChild<QPushButton*>("btnCancel")->click();
        EXPECT_FALSE(dlg.Running());
    }
}

// An open multigraph takes each record of a live log as it completes, with
// the channels of the download (the file's header is written only at the end).
TEST(LiveEntry, TheMultigraphFollowsTheRecordingPointByPoint) {
    InstrumentBench b;
    sim::InstrumentOptions firmware;
    firmware.style = sim::StartStyle::SensorWarmUp;
    sim::InstrumentMemory memory = test::Casts(1, 5);
    memory.ChannelFlags |= ch::Oxygen;
    b.AttachSimulator(std::move(memory), firmware);
    b.prompter.saveName = b.Path("LIVE.VX8");
    ChannelCatalogue cat;
    MemorySettingsStore settings;
    MultigraphDialog graph(b.session, cat, settings);
    graph.Open();
    InstrumentDownloadDialog dlg(b.Links());
    QObject::connect(&dlg, &InstrumentDownloadDialog::liveRecord, &graph,
                     [&](int index) { graph.AddLivePoint(index, dlg.Engine().TypeFlags()); });
    QSignalSpy records(&dlg, &InstrumentDownloadDialog::liveRecord);
    dlg.Begin(DownloadKind::Live);
    dlg.EntryPage()->StartButton()->click();
    b.w.Sleep(15000);
    Type(dlg, "edtInstNo", "12");
    dlg.EntryPage()->OkButton()->click();
    ASSERT_EQ(dlg.Pages()->currentWidget(), dlg.ProgressPage());

    b.w.Sleep(10000);
    const int early = graph.Chart()->Points().Count();
    b.w.Sleep(20000);
    ASSERT_GT(records.count(), 2);
    EXPECT_TRUE(graph.Live());
    EXPECT_GT(graph.Chart()->Points().Count(), early) << "points arrive while it records";
    // A record reported twice (completed, then corrected) is one point.
    std::set<int> distinct;
    for (const QList<QVariant>& r : records)
        distinct.insert(r.at(0).toInt());
    EXPECT_EQ(graph.Chart()->Points().Count(), static_cast<int>(distinct.size()));
    const CurveValues& last = graph.Chart()->Points().Last();
    EXPECT_TRUE(IsPlottable(last[CurveIndex(Curve::Temperature)])) << "the newest temperature";
    EXPECT_TRUE(IsPlottable(last[CurveIndex(Curve::OxygenSat)])) << "the oxygen curve";
    EXPECT_TRUE(IsPlottable(last[CurveIndex(Curve::OxygenConc)])) << "and its mg/l";
    EXPECT_TRUE(graph.Table()[CurveIndex(Curve::OxygenSat)].Available);

    dlg.findChild<QPushButton*>("btnStop")->click();
    b.w.WaitFor([&] { return !dlg.Running(); }, 60000);
    graph.EndLive();
    EXPECT_FALSE(graph.Live());
}

// The series starts when its first measurement comes, not when the page
// was opened (the instrument's wake and the user's typing lie between);
// a date and time the user typed are kept.
TEST(LiveEntry, TheSeriesIsStampedWithItsFirstMeasurement) {
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "time typed" : "time proposed");
        InstrumentBench b;
        sim::InstrumentOptions firmware;
        firmware.style = sim::StartStyle::SensorWarmUp;
        b.AttachSimulator(test::Casts(1, 5), firmware);
        b.prompter.saveName = b.Path("STAMP.VX8");
        InstrumentDownloadDialog dlg(b.Links());
        std::optional<TDateTime> first;
        QObject::connect(&dlg, &InstrumentDownloadDialog::liveRecord, &dlg, [&](int) {
            if (!first)
                first = b.w.WallClock().Now();
        });
        dlg.Begin(DownloadKind::Live);
        const TDateTime opened = b.w.WallClock().Now();
        dlg.EntryPage()->StartButton()->click();
        b.w.Sleep(15000);
        if (typed) {
            for (const auto& [name, text] :
                 {std::pair{"edtDate", "24-12-31"}, std::pair{"edtTime", "08-30-00"}}) {
                auto* e = dlg.EntryPage()->findChild<QLineEdit*>(QString::fromLatin1(name));
                e->selectAll();
                QTest::keyClicks(e, QString::fromLatin1(text));
            }
        }
        // Measurements keep coming meanwhile; they leave the page as typed.
        b.w.Sleep(4000);
        dlg.EntryPage()->OkButton()->click();
        b.w.Sleep(5000);
        dlg.findChild<QPushButton*>("btnStop")->click();
        b.w.WaitFor([&] { return !dlg.Running(); }, 60000);
        ASSERT_TRUE(dlg.Outcome().Saved) << testing::PrintToString(b.prompter.said);
        ASSERT_TRUE(first.has_value());
        ASSERT_GT(*first - opened, 19.0 / 86400) << "measured well after the page opened";

        Session s;
        s.Store.FileBase = b.Path("STAMP");
        ASSERT_TRUE(OpenFileSet(s));
        ASSERT_GE(s.Store.RefCount, 1);
        const DateBytes start = s.Store.Ref(1).Start;
        const DateBytes typedStart{24, 12, 31, 8, 30, 0};
        EXPECT_EQ(start, typed ? typedStart : BytesFromDateTime(*first));
        EXPECT_EQ(s.Store.RecordAt(0).Date, start);
    }
}

// With GPS the end of a recording asks for the end position, prefilled from
// the GPS panel; a position that does not read is named and asked again.
TEST(LiveEntry, TheEndPositionGoesIntoTheSeriesLine) {
    InstrumentBench b;
    sim::InstrumentOptions firmware;
    firmware.style = sim::StartStyle::SensorWarmUp;
    b.AttachSimulator(test::Casts(1, 5), firmware);
    b.session.Settings.GpsDisplay = true;  // Display > GPS position
    b.prompter.saveName = b.Path("ENDPOS.VX8");
    InstrumentDownloadDialog dlg(b.Links());
    dlg.GpsSource = [] { return std::optional<LatLon>(LatLon{60.5, -5.25}); };
    dlg.show();
    dlg.Begin(DownloadKind::Live);
    // The entry page's position comes from the GPS panel too.
    EXPECT_EQ(dlg.EntryPage()->Entry().LatDeg, "60");
    EXPECT_EQ(dlg.EntryPage()->Entry().LonHem, "W");
    dlg.EntryPage()->StartButton()->click();
    b.w.Sleep(15000);
    dlg.EntryPage()->OkButton()->click();
    ASSERT_EQ(dlg.Pages()->currentWidget(), dlg.ProgressPage())
        << testing::PrintToString(b.prompter.said);
    b.w.Sleep(5000);

    std::vector<std::string> shown;
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_EQ(dlg.Pages()->currentWidget(), dlg.EndPage());
        auto field = [&](const char* name) {
            return dlg.EndPage()->findChild<QLineEdit*>(QString::fromLatin1(name));
        };
        for (const char* n : {"edtEndLatDeg", "edtEndLatMin", "edtEndLatHem", "edtEndLonDeg",
                              "edtEndLonMin", "edtEndLonHem"})
            shown.push_back(field(n)->text().toStdString());
        field("edtEndLatDeg")->setText("95");
        dlg.EndPage()->OkButton()->click();  // named, and the page stays
        EXPECT_EQ(b.prompter.said.back(), "warning:" + std::string(kLatitudeError));
        EXPECT_EQ(dlg.Pages()->currentWidget(), dlg.EndPage());
        field("edtEndLatDeg")->setText("61");
        dlg.EndPage()->OkButton()->click();
    });
    dlg.findChild<QPushButton*>("btnStop")->click();
    b.w.WaitFor([&] { return !dlg.Running(); }, 60000);
    EXPECT_EQ(shown, (std::vector<std::string>{"60", "30.000", "N", "5", "15.000", "W"}));
    ASSERT_TRUE(dlg.Outcome().Saved) << testing::PrintToString(b.prompter.said);

    Session s;
    s.Store.FileBase = b.Path("ENDPOS");
    ASSERT_TRUE(OpenFileSet(s));
    ASSERT_GE(s.Store.RefCount, 1);
    EXPECT_NEAR(s.Store.Ref(s.Store.RefCount).EndLat, 61.5, 1e-9);
    EXPECT_NEAR(s.Store.Ref(s.Store.RefCount).EndLon, -5.25, 1e-9);
}

}  // namespace
}  // namespace vx
