// The instrument page's side uses of a download in virtual time: an LX560's
// channel files read after its station block shows on the terminal, and the
// raw text of a pressure burst captured into a ".burst" file that the ASCII
// import reads back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "InstrumentBench.h"
#include "app/dialogs/DialogDriver.h"
#include "app/instrument/BurstDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "app/instrument/ModemPanel.h"
#include "link/BurstFile.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Drives the instrument page against a simulated serial line in virtual time. UnitBench answers an
// "F" command with its stored reply. Each LX560 test first shows a station block on the terminal,
// then sets the prompter's answers and clicks the download button. The page splits the reply into
// one file per channel, headed by the station lines and that channel's own line. The burst test
// opens the burst dialog through a ModalDriver, captures raw text between two clicks of the same
// button, and reads the resulting file back with ReadBurstFile.
constexpr const char* kStationBlock =
    "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\nCH2 RM Ser.No. 77\r\n";

// A unit that answers "F" with its stored lines.
struct UnitBench : test::InstrumentBench {
    // Creates the lx560 folder in the bench directory so the download has somewhere to write. The
    // ticker drains what the page sent, adds it to written, and sends the stored reply whenever
    // that chunk holds an 'F', so every 'F' gets a fresh reply.
    explicit UnitBench(std::string stored) : stored_(std::move(stored)) {
        values.Lx560FilePath = dir / "lx560";
        fs::create_directory(values.Lx560FilePath);
        ticker = w.AddTicker(5, [this] {
            const std::string got = line->TakeWritten();
            written += got;
            if (got.find('F') != std::string::npos)
                line->Send(stored_);
        });
    }
    // The ticker's lambda captures this, so it must be removed before the bench is gone.
    ~UnitBench() { w.RemoveTicker(ticker); }
    void Show(const std::string& text) {
        // Sleeping 500 of virtual time lets the page read the text before the test goes on; this
        // is the half second that moves the file stamp to 12:00:00.
        line->Send(text);
        w.Sleep(500);
    }
    // Everything the page sent to the unit, in order.
    std::string written;
    Waiter::TickerId ticker = 0;

  private:
    std::string stored_;
};

TEST(PageCaptures, DownloadAfterAStationBlockReadsTheLx560Files) {
    // The "Date" line goes into both channel files, while each "CHn" reading goes only into its
    // own channel's file.
    UnitBench b("Date 25-01-01 10:00\r\nCH1 N 1 T 7.1\r\nCH2 N 1 V 0.3\r\nEnd\r\n");
    InstrumentPage page(b.Links(), false);
    b.Show(kStationBlock);
    // Set before the click, because the yes/no question is asked inside the click.
    b.prompter.answers = {true};
    page.DownloadButton()->click();

    EXPECT_EQ(b.prompter.said, std::vector<std::string>{"yesno:Download from LX560?"});
    // Exactly one command was sent, so the reply was not asked for twice.
    EXPECT_EQ(b.written, "F");
    // Station number, name, channel, type, serial and the time of the start
    // (the virtual clock's 12:00:00 plus the half second shown above).
    const std::string stamp = "20250101_120000";
    // The name takes 12 and Fjord from the first two lines, and CH1, VX800 and 1234 from "CH1
    // VX800 Ser.No. 1234".
    EXPECT_EQ(test::ReadBytes(b.dir / ("lx560/12_Fjord_CH1_VX800_1234_" + stamp + ".txt")),
              "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
              "Date 25-01-01 10:00\r\nCH1 N 1 T 7.1\r\n");
    EXPECT_EQ(test::ReadBytes(b.dir / ("lx560/12_Fjord_CH2_RM_77_" + stamp + ".txt")),
              "Station no: 12\r\nStation name: Fjord\r\nCH2 RM Ser.No. 77\r\n"
              "Date 25-01-01 10:00\r\nCH2 N 1 V 0.3\r\n");
    EXPECT_NE(b.dialogue.LastLines(3).find("LX560 download complete."), std::string::npos);
    EXPECT_EQ(page.Modem().StatusLabel()->text(), "LX560 download complete.");
    EXPECT_FALSE(page.DownloadDialog()->isVisible());
}

TEST(PageCaptures, AnLx560DownloadThatStopsHalfWayIsShown) {
    UnitBench b("Date 25-01-01 10:00\r\nCH1 N 1 T 7.1\r\n");  // and then nothing
    InstrumentPage page(b.Links(), false);
    b.Show(kStationBlock);
    b.prompter.answers = {true};
    page.DownloadButton()->click();
    // One yes/no question, then one error.
    ASSERT_EQ(b.prompter.said.size(), 2u);
    // An rfind at position 0 checks that the text starts with "error:".
    EXPECT_EQ(b.prompter.said[1].rfind("error:", 0), 0u) << b.prompter.said[1];
    EXPECT_NE(b.prompter.said[1].find("\"End\""), std::string::npos) << b.prompter.said[1];
    EXPECT_EQ(page.Modem().StatusLabel()->styleSheet(), "color: red");
    // What came is kept.
    EXPECT_EQ(test::ReadBytes(b.dir / "lx560/12_Fjord_CH1_VX800_1234_20250101_120000.txt"),
              "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
              "Date 25-01-01 10:00\r\nCH1 N 1 T 7.1\r\n");
    // After the failure the button is enabled again, so a new download can be tried.
    EXPECT_TRUE(page.DownloadButton()->isEnabled());
}

TEST(PageCaptures, NoStationBlockOrNoMeansNoLx560Download) {
    struct Case {
        const char* legend;
        const char* terminal;
        bool answer;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"no station block", "Menu:\r\nD - Dump\r\n", true, {}},
        {"the user says No", kStationBlock, false, {"yesno:Download from LX560?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        // The unit would answer "End" if asked; an empty written shows that "F" was never sent.
        UnitBench b("End\r\n");
        InstrumentPage page(b.Links(), false);
        b.Show(c.terminal);
        b.prompter.answers = {c.answer};
        // Without a station block the user is not even asked, so said stays empty.
        EXPECT_FALSE(page.StartLx560Download());
        EXPECT_EQ(b.prompter.said, c.said);
        EXPECT_EQ(b.written, "");
        EXPECT_TRUE(fs::is_empty(b.values.Lx560FilePath));
    }
}

TEST(PageCaptures, ABurstIsCapturedAndReadBackInDecibar) {
    test::InstrumentBench b;
    InstrumentPage page(b.Links(), false);
    b.prompter.saveName = b.dir / "harbour";
    // The callback runs on the burst dialog while it is modal, before click() returns.
    test::ModalDriver driver([](QDialog& d) {
        auto* format = d.findChild<QComboBox*>("cbFormat");
        auto* unit = d.findChild<QComboBox*>("cbUnit");
        ASSERT_TRUE(format && unit);
        EXPECT_FALSE(unit->isEnabled());  // the VX800 format records decibar only
        format->setCurrentText("Digi");
        EXPECT_TRUE(unit->isEnabled());
        unit->setCurrentText("Bar");
        d.findChild<QSpinBox*>("spInstrument")->setValue(1234);
        test::ClickOk(d);
    });
    page.BurstButton()->click();
    ASSERT_TRUE(driver.Ran());
    // Pressing OK starts the capture and leaves the button checked.
    ASSERT_TRUE(page.CapturingBurst());
    EXPECT_TRUE(page.BurstButton()->isChecked());
    EXPECT_EQ(b.prompter.lastFilter, "Burst Files (*.burst)|*.burst|All files(*.*)|*.*");

    const std::string raw = "*R01 12.5\r\n*R01 10.0\r\n";
    b.line->Send(raw);
    b.w.Sleep(500);
    // A second click on the same button stops the capture.
    page.BurstButton()->click();
    EXPECT_FALSE(page.CapturingBurst());
    EXPECT_FALSE(page.BurstButton()->isChecked());

    const std::string text = test::ReadBytes(b.dir / "harbour.burst");
    // The file holds a fixed first line, then format and unit, the virtual clock's stamp and the
    // instrument number, and then the raw text unchanged.
    EXPECT_EQ(text, "Burst data from TRYX instrument\r\nDigi Bar:20250101-120000;1234\r\n" + raw);
    // Bar is ten decibar.
    const BurstRecording back = ReadBurstFile(text);
    ASSERT_TRUE(back.Ok) << back.Error;
    // 12.5 bar × 10 = 125 decibar, and 10.0 bar gives 100.
    EXPECT_EQ(back.Pressures, (std::vector<double>{125.0, 100.0}));
    EXPECT_EQ(back.InstrumentNo, 1234);
}

}  // namespace
}  // namespace vx
