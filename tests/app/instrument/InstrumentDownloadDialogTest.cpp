// The download dialog against the instrument simulator in virtual time:
// a readout ends with a saved file set and the signal the main window
// opens it by; an empty instrument, Cancel and a failed save end with
// Cancel and an ESC to the instrument.
#include "app/instrument/InstrumentDownloadDialog.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "InstrumentBench.h"
#include "data/FileSet.h"
#include "sim/MemoryDump.h"

namespace vx {
namespace {

using test::InstrumentBench;

constexpr Millis kLongEnough = 10 * 60 * 1000;

void RunToEnd(InstrumentBench& b, InstrumentDownloadDialog& dlg) {
    b.w.WaitFor([&] { return !dlg.Running(); }, kLongEnough);
    ASSERT_FALSE(dlg.Running());
}

TEST(DownloadDlg, ReadsTheInstrumentSavesAndSaysWhere) {
    InstrumentBench b;
    b.AttachSimulator(test::Casts(2, 30));
    b.prompter.saveName = b.Path("CAST.VX8");
    InstrumentDownloadDialog dlg(b.Links());
    QSignalSpy saved(&dlg, &InstrumentDownloadDialog::saved);
    dlg.show();
    dlg.Begin(DownloadKind::Memory);
    EXPECT_EQ(dlg.Pages()->currentWidget(), dlg.ProgressPage());
    EXPECT_EQ(dlg.StatusText(), dlmsg::kWaiting);
    RunToEnd(b, dlg);

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Outcome().Saved);
    EXPECT_FALSE(dlg.isVisible());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString().toStdString(), b.Path("CAST"));
    EXPECT_EQ(b.prompter.said,
              (std::vector<std::string>{"save:" + std::string(dlmsg::kSaveTitle)}));
    EXPECT_EQ(dlg.StatusText(), dlmsg::kReceiving);
    EXPECT_EQ(dlg.ProgressText(), "60");  // the last measurement number
    EXPECT_EQ(b.glue->AllWritten().find('\x1B'), std::string::npos);
    EXPECT_EQ(b.dialogue.Download(), nullptr);  // the pump has the stream back

    Session s;
    s.Store.FileBase = b.Path("CAST");
    ASSERT_TRUE(OpenFileSet(s));
    EXPECT_EQ(s.Store.Count(), 60);
    EXPECT_EQ(s.Store.RefCount, 2);
}

TEST(DownloadDlg, EndsWithCancelAndEscWhenNothingIsSaved) {
    struct Case {
        const char* legend;
        bool empty;               // the instrument holds nothing
        bool cancelWhileWaiting;  // the user's Cancel before the dump
        bool answerSave;          // the save dialog gets a name
        std::string message;      // what the user was told
    };
    const Case cases[] = {
        {"empty instrument", true, false, true, "info:" + std::string(dlmsg::kInstrumentEmpty)},
        {"cancelled", false, true, true, ""},
        {"save dialog cancelled, the data discarded", false, false, false,
         "yesno:" + std::string(dlmsg::kDiscard)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        InstrumentBench b;
        b.AttachSimulator(c.empty ? sim::InstrumentMemory{} : test::Casts(1, 10));
        if (c.answerSave)
            b.prompter.saveName = b.Path("X.VX8");
        InstrumentDownloadDialog dlg(b.Links());
        QSignalSpy saved(&dlg, &InstrumentDownloadDialog::saved);
        dlg.Begin(DownloadKind::Memory);
        if (c.cancelWhileWaiting) {
            b.w.Sleep(300);
            dlg.findChild<QPushButton*>("btnCancel")->click();
            EXPECT_FALSE(dlg.Running());
        }
        RunToEnd(b, dlg);
        b.w.Sleep(50);  // the simulator takes what was sent last

        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.Outcome().Saved);
        EXPECT_EQ(saved.count(), 0);
        const std::string written = b.glue->AllWritten();
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), '\x1B');
        if (c.cancelWhileWaiting) {
            EXPECT_EQ(written, "FG\x1B");
        }
        if (!c.message.empty()) {
            EXPECT_EQ(b.prompter.said.back(), c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(b.Path("X.VX8")));
    }
}

TEST(DownloadDlg, TheApplicationClosingEndsADownloadWithCancel) {
    InstrumentBench b;
    InstrumentDownloadDialog dlg(b.Links());
    dlg.Begin(DownloadKind::Memory);
    b.w.Sleep(150);
    EXPECT_TRUE(dlg.Running());
    b.w.RequestQuit();  // from now on no wait lets time pass ...
    b.w.WallClock().Advance(InstrumentDownloadDialog::kPollMs);
    b.w.Sleep(0);  // ... but what is due still runs, as the Qt timer runs it
    EXPECT_FALSE(dlg.Running());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(b.Written(), "FG\x1B");
}

// What the user meets when the program is told to quit while the save
// dialog is open: that dialog, and every box after it, comes back at once
// without an answer.
class QuitAtSaveDialog final : public Prompter {
  public:
    QuitAtSaveDialog(Waiter& w, std::string name) : w_(w), name_(std::move(name)) {}
    void Warning(std::string_view t, bool) override { said.push_back("warning:" + std::string(t)); }
    void Error(std::string_view t) override { said.push_back("error:" + std::string(t)); }
    void Information(std::string_view t) override { said.push_back("info:" + std::string(t)); }
    bool AskYesNo(std::string_view t, BoxKind, bool) override {
        said.push_back("yesno:" + std::string(t));
        return false;
    }
    bool AskOkCancel(std::string_view t, BoxKind) override {
        said.push_back("okcancel:" + std::string(t));
        return false;
    }
    std::optional<std::string> AskSaveFileName(std::string_view title, std::string_view,
                                               std::string_view) override {
        said.push_back("save:" + std::string(title));
        w_.RequestQuit();
        // A program that kept on asking gets a name after a while, so that
        // the test ends (and fails) instead of hanging.
        return said.size() > 20 ? std::optional(name_) : std::nullopt;
    }
    std::vector<std::string> said;

  private:
    Waiter& w_;
    std::string name_;
};

// The program closing while the save dialog is open ends the download at
// once; the dump cannot be saved then, but its lines are kept.
TEST(DownloadDlg, QuittingAtTheSaveDialogEndsTheDownloadAndKeepsItsLines) {
    namespace fs = std::filesystem;
    InstrumentBench b;
    const sim::InstrumentMemory memory = test::Casts(1, 10);
    b.AttachSimulator(memory);
    QuitAtSaveDialog closing(b.w, b.Path("LATE.VX8"));
    b.session.SetPrompter(closing);
    InstrumentDownloadDialog dlg(b.Links());
    dlg.Begin(DownloadKind::Memory);
    b.w.WaitFor([&] { return !closing.said.empty() || !dlg.Running(); }, kLongEnough);
    b.w.WallClock().Advance(InstrumentDownloadDialog::kPollMs);
    b.w.Sleep(0);  // what is due still runs, as the Qt timer runs it

    EXPECT_FALSE(dlg.Running());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.Outcome().Saved);
    EXPECT_FALSE(fs::exists(b.Path("LATE.VX8")));
    std::vector<fs::path> kept;
    for (const fs::directory_entry& e : fs::directory_iterator(b.dir.Path()))
        if (e.path().filename().string().rfind("vx800log", 0) == 0)
            kept.push_back(e.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(closing.said, (std::vector<std::string>{
                                "save:" + std::string(dlmsg::kSaveTitle),
                                "info:The lines received are kept in " + kept[0].string()}));
    // Every line of the dump, as the simulator's memory gives it.
    std::string dump;
    for (const std::string& line : sim::DumpLines(memory))
        dump += line + "\r\n";
    std::ifstream in(kept[0], std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find(dump), std::string::npos) << text;
    EXPECT_NE(std::find(b.trace.lines.begin(), b.trace.lines.end(),
                        "Download: 10 measurements read; asking for a file name"),
              b.trace.lines.end());
}

// The data of a download exist nowhere else: a No to the overwrite
// question or a cancelled save dialog asks for a name again, and only an
// explicit Yes to the discard question throws them away.
TEST(DownloadDlg, NothingIsThrownAwayWithoutAYes) {
    // "S" the save dialog, "R" the question whether to replace OLD.VX8,
    // "D" the question whether to discard the data.
    struct Case {
        const char* legend;
        std::vector<const char*> names;  // the save dialog's answers; nullptr: Cancel
        std::deque<bool> answers;
        const char* savedAs;  // nullptr: nothing saved
        const char* asked;
    };
    const Case cases[] = {
        {"No to replace, then a new name", {"OLD.VX8", "NEW.VX8"}, {false}, "NEW", "SRS"},
        {"cancelled, kept, then a name", {nullptr, "NEW.VX8"}, {false}, "NEW", "SDS"},
        {"cancelled, discarded", {nullptr}, {true}, nullptr, "SD"},
        {"No to replace, cancelled, discarded",
         {"OLD.VX8", nullptr},
         {false, true},
         nullptr,
         "SRSD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        InstrumentBench b;
        const std::string old = b.Path("OLD.VX8");
        { std::ofstream(old, std::ios::binary) << "old"; }
        b.AttachSimulator(test::Casts(1, 10));
        for (const char* n : c.names)
            b.prompter.saveNames.push_back(n ? std::optional(b.Path(n)) : std::nullopt);
        b.prompter.answers = c.answers;
        InstrumentDownloadDialog dlg(b.Links());
        dlg.Begin(DownloadKind::Memory);
        RunToEnd(b, dlg);

        std::vector<std::string> asked;
        for (const char* k = c.asked; *k; ++k)
            asked.push_back(*k == 'S'   ? "save:" + std::string(dlmsg::kSaveTitle)
                            : *k == 'R' ? "yesno:" + old + "\rThis file already exists." +
                                              "\rDo you want to replace it?"
                                        : "yesno:" + std::string(dlmsg::kDiscard));
        EXPECT_EQ(b.prompter.said, asked);
        EXPECT_EQ(dlg.Outcome().Saved, c.savedAs != nullptr);
        std::ifstream in(old, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << "never replaced";
        if (c.savedAs) {
            Session s;
            s.Store.FileBase = b.Path(c.savedAs);
            ASSERT_TRUE(OpenFileSet(s));
            EXPECT_EQ(s.Store.Count(), 10) << "every measurement";
        }
    }
}

// Until the instrument answers, the dialog names the port it asks on and
// counts the wake attempts as they are made.
TEST(DownloadDlg, WhileWaitingItShowsThePortAndTheWakeAttempts) {
    InstrumentBench b;  // nothing answers on the line
    b.w.Sleep(150);     // the pump has seen the port open
    InstrumentDownloadDialog dlg(b.Links());
    dlg.Begin(DownloadKind::Memory);
    std::vector<std::string> shown{dlg.WaitingText().toStdString()};
    const auto watch = b.w.AddTicker(20, [&] {
        const std::string now = dlg.WaitingText().toStdString();
        if (now != shown.back())
            shown.push_back(now);
    });
    // "F", a second of waiting, then a wake of 21 attempts 290 ms apart.
    b.w.Sleep(9000);
    b.w.RemoveTicker(watch);
    dlg.findChild<QPushButton*>("btnCancel")->click();
    EXPECT_FALSE(dlg.Running());

    std::vector<std::string> expected{"Port: Com1"};
    for (int n = 1; n <= 21; ++n)
        expected.push_back("Port: Com1, wake attempt " + std::to_string(n) + " of 21");
    expected.push_back("Port: Com1");  // waiting again after "F"
    ASSERT_GE(shown.size(), expected.size()) << testing::PrintToString(shown);
    shown.resize(expected.size());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(dlg.StatusText(), dlmsg::kWaiting);

    // A port that goes away while the download waits says so.
    dlg.Begin(DownloadKind::Memory);
    b.comm.Close();
    b.line->SetPresent(false);
    b.w.Sleep(500);
    EXPECT_EQ(dlg.WaitingText().toStdString(), "Port: Com1 (not open)");
    dlg.findChild<QPushButton*>("btnCancel")->click();
}

// The dialog runs modally from a button: the modal loop lets the waiter's
// timer run the download, and the result comes back from Run.
TEST(DownloadDlg, RunIsModalUntilTheEnd) {
    InstrumentBench b;
    b.AttachSimulator(test::Casts(1, 10));
    b.prompter.saveName = b.Path("MODAL.VX8");
    InstrumentDownloadDialog dlg(b.Links());
    QSignalSpy saved(&dlg, &InstrumentDownloadDialog::saved);
    // Virtual time moves only when somebody waits: the modal loop does it here.
    QTimer::singleShot(0, &dlg, [&] { b.w.WaitFor([&] { return !dlg.Running(); }, kLongEnough); });
    EXPECT_EQ(dlg.Run(DownloadKind::Memory), QDialog::Accepted);
    EXPECT_EQ(saved.count(), 1);

    // The dialog serves the next download as well.
    b.prompter.saveName = b.Path("AGAIN.VX8");
    QTimer::singleShot(0, &dlg, [&] { b.w.WaitFor([&] { return !dlg.Running(); }, kLongEnough); });
    EXPECT_EQ(dlg.Run(DownloadKind::Memory), QDialog::Accepted);
    EXPECT_EQ(saved.count(), 2);
    EXPECT_TRUE(std::filesystem::exists(b.Path("AGAIN.VX8")));
}

}  // namespace
}  // namespace vx
