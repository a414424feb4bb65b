// The instrument page's "&Call" and "&Receive" against the modem simulator
// program on a real pseudo-terminal: a call that connects and is hung up, a
// call that fails and says so, and incoming telegrams stored per channel in
// the chosen folder (and nowhere else) and mailed to a real SMTP server on
// loopback. Every wait has a generous limit and ends as soon as its event
// happens.
#include "app/instrument/ModemPanel.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>

#include "app/instrument/InstrumentPage.h"
#include "link/PosixFactory.h"
#include "mail/CurlSmtpClient.h"
#include "support/Recording.h"
#include "support/SimProcess.h"
#include "support/SmtpSink.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

constexpr Millis kLimit = 20000;  // only reached when something is broken

// The page on a real line to a `vx800sim modem --pty` with `args`.
struct PtyBench {
    explicit PtyBench(std::vector<std::string> args) : sim(VX800SIM_PATH, Args(std::move(args))) {
        dialogue.SetPrompter(&prompter);
        values.FixBaud1 = false;
        values.InitString1 = "ATE0";
        values.Vx800Directory = dir.Path();
        values.Lx560FilePath = dir / "lx560";
        values.FnDateTime = false;
        fs::create_directory(values.Lx560FilePath);
    }
    bool Open() {
        const std::optional<std::string> path = sim.Announced("pty");
        return path && OpenOn(*path);
    }
    // The instrument port on another device than the simulator's.
    bool OpenOn(const std::string& path) {
        factory.Ports().Bind(5, path);
        comm.SetPort(5);
        dialogue.StartPump();
        return comm.Open();
    }
    static std::vector<std::string> Args(std::vector<std::string> extra) {
        std::vector<std::string> a{"modem", "--pty"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    InstrumentLinks Links() { return InstrumentLinks{session, dialogue, comm, waiter, values}; }

    test::TempDir dir;
    test::SimProcess sim;
    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    test::RecordingTrace trace;
    test::RecordingPrompter prompter;
    InstrumentPort comm{factory, waiter, clock};
    InstrumentDialogue dialogue{comm, waiter, clock, &trace};
    Session session{prompter, trace, clock};
    AppSettings values;
};

TEST(ModemPanel, CallConnectsAndEndHangsUp) {
    PtyBench b({"--dial-to", "instrument"});
    ASSERT_TRUE(b.sim.Started());
    ASSERT_TRUE(b.Open());
    InstrumentPage page(b.Links(), false);
    ModemPanel& panel = page.Modem();
    panel.AskNumber = [] { return std::optional<std::string>("5551234"); };

    panel.CallButton()->click();
    EXPECT_EQ(panel.CallButton()->text(), "&End");
    ASSERT_TRUE(b.waiter.WaitFor([&] { return !panel.Dialling(); }, kLimit))
        << b.dialogue.LastLines(10);
    EXPECT_TRUE(panel.StatusLabel()->text().startsWith("CONNECT"))
        << panel.StatusLabel()->text().toStdString();
    EXPECT_TRUE(panel.Modem().ConnectionUp());
    EXPECT_EQ(panel.CallButton()->text(), "&End");
    // The instrument at the far end answers through the call.
    ASSERT_TRUE(b.dialogue.Wake(20, WakeMode::StayInMenu)) << b.dialogue.LastLines(10);

    panel.CallButton()->click();
    EXPECT_EQ(panel.CallButton()->text(), "&Call");
    EXPECT_EQ(panel.StatusLabel()->text(), "Connection closed.");
    EXPECT_FALSE(panel.Modem().ConnectionUp());
    // Hung up: there is no call to go back into.
    EXPECT_FALSE(panel.Modem().ModemCommand("ATO"));
    EXPECT_TRUE(b.prompter.said.empty());
}

TEST(ModemPanel, ACallThatFailsSaysWhy) {
    PtyBench b({});  // nobody answers the calls
    ASSERT_TRUE(b.sim.Started());
    ASSERT_TRUE(b.Open());
    InstrumentPage page(b.Links(), false);
    ModemPanel& panel = page.Modem();
    panel.AskNumber = [] { return std::optional<std::string>("5551234"); };
    panel.CallButton()->click();
    ASSERT_TRUE(b.waiter.WaitFor([&] { return !panel.Dialling(); }, kLimit))
        << b.dialogue.LastLines(10);
    EXPECT_EQ(panel.StatusLabel()->text(), "Call failed: NO CARRIER");
    EXPECT_EQ(panel.CallButton()->text(), "&Call");
    EXPECT_FALSE(panel.Modem().CallUp());
    EXPECT_NE(b.dialogue.LastLines(10).find("Call failed: NO CARRIER"), std::string::npos);

    // Cancel in the number dialog sends no dial.
    panel.AskNumber = [] { return std::optional<std::string>(); };
    panel.CallButton()->click();
    EXPECT_EQ(panel.CallButton()->text(), "&Call");
}

// Every file below `top`, relative to it.
std::vector<std::string> Tree(const std::string& top) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(top))
        if (e.is_regular_file())
            names.push_back(fs::relative(e.path(), top).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ModemPanel, ReceivedTelegramsStayInTheChosenFolderAndAreMailed) {
    test::TempDir outside, mailDir;
    // Names from the unit that would lead out of the folder.
    struct Case {
        const char* legend;
        std::string name;
        std::string type1;
    };
    const Case cases[] = {
        {"parent folders", "../../" + fs::path(outside.Path()).filename().string() + "/x",
         "../VX800"},
        {"absolute names", outside / "abs", outside / "RM"},
    };
    test::SmtpSink server(mailDir.Path());
    ASSERT_GT(server.Port(), 0);
    int mails = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        test::TempDir telegramDir;
        const std::string telegram = "Station no: 12\r\nStation name: " + c.name + "\r\nCH1 " +
                                     c.type1 + " Ser.No. 1234\r\nCH2 RM Ser.No. 77\r\n" +
                                     "Date 25-01-01 11:00:00\r\nCH1 N 1 T 7.123\r\n" +
                                     "CH2 N 1 V 0.300\r\nEnd\r\n";
        test::WriteBytes(telegramDir / "telegram.txt", telegram);
        PtyBench b({"--call-in", telegramDir / "telegram.txt"});
        ASSERT_TRUE(b.sim.Started());
        ASSERT_TRUE(b.Open());
        b.values.Smtp = "127.0.0.1:" + std::to_string(server.Port());
        b.values.MailSender = "lx560@example.org";
        b.values.MailRecipients = "ops@example.org";
        InstrumentPage page(b.Links(), false);
        ModemPanel& panel = page.Modem();

        panel.ReceiveButton()->click();
        EXPECT_TRUE(panel.ReceiveButton()->isChecked());
        ASSERT_TRUE(b.waiter.WaitFor(
            [&] { return panel.Receiver().CurrentState() == TelegramReceiver::State::Finished; },
            kLimit))
            << b.dialogue.LastLines(20);
        panel.ReceiveButton()->click();
        EXPECT_FALSE(panel.ReceiveButton()->isChecked());
        EXPECT_EQ(panel.StatusLabel()->text(), "Comm = instrument");

        // Two channel files, both inside the LX560 folder; nothing outside.
        const std::vector<std::string> written = Tree(b.dir.Path());
        ASSERT_EQ(written.size(), 2u) << ::testing::PrintToString(written);
        for (const std::string& w : written) {
            EXPECT_EQ(fs::path(w).parent_path(), "lx560") << w;
            EXPECT_EQ(w.find(".."), std::string::npos) << w;
        }
        EXPECT_TRUE(Tree(outside.Path()).empty());
        // Channel 1's file: its three header lines as the unit sent them,
        // then the date line and its data line.
        const std::string ch1 =
            written[0].find("CH1") != std::string::npos ? written[0] : written[1];
        EXPECT_EQ(test::ReadBytes(b.dir / ch1),
                  "Station no: 12\r\nStation name: " + c.name + "\r\nCH1 " + c.type1 +
                      " Ser.No. 1234\r\nDate 25-01-01 11:00:00\r\nCH1 N 1 T 7.123\r\n");

        ++mails;
        ASSERT_EQ(panel.Receiver().MailsSent(), 1);
        const std::string got = test::ReadBytes(mailDir / (std::to_string(mails) + ".eml"));
        const std::size_t body = got.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos) << got;
        EXPECT_EQ(got.substr(body + 4), telegram);
        EXPECT_TRUE(b.prompter.said.empty()) << b.prompter.said.front();
    }
}

// Receive on a line where no modem takes its commands says so, and awaits
// no call: a modem set to another speed, and a line with nothing on it.
TEST(ModemPanel, ReceiveSaysWhenTheModemDoesNotAnswer) {
    for (const bool silentLine : {false, true}) {
        SCOPED_TRACE(silentLine ? "nothing on the line" : "a modem at 19200 baud, even parity");
        PtyBench b({"--only-at", "19200e"});
        ASSERT_TRUE(b.sim.Started());
        int master = -1, slave = -1;
        char name[256] = {};
        if (silentLine) {
            ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
            ASSERT_TRUE(b.OpenOn(name));
        } else {
            ASSERT_TRUE(b.Open());
        }
        InstrumentPage page(b.Links(), false, nullptr, nullptr);
        ModemPanel& panel = page.Modem();
        panel.ReceiveButton()->click();

        EXPECT_FALSE(panel.ReceiveButton()->isChecked());
        EXPECT_FALSE(panel.Receiver().Active());
        const std::string said =
            "The modem on Com5 did not answer ATS0=0: no calls can be received.";
        EXPECT_EQ(b.prompter.said, (std::vector<std::string>{"error:" + said}));
        EXPECT_EQ(panel.StatusLabel()->text().toStdString(), said);
        EXPECT_EQ(panel.StatusLabel()->styleSheet(), "color: red");
        const std::string terminal = b.dialogue.LastLines(20);
        EXPECT_EQ(terminal.find(rxmsg::kReady), std::string::npos) << terminal;
        EXPECT_NE(terminal.find(said), std::string::npos) << terminal;
        if (silentLine) {
            ::close(master);
            ::close(slave);
        }
    }
}

TEST(ModemPanel, AMailThatCannotBeSentIsShown) {
    test::TempDir telegramDir;
    test::WriteBytes(telegramDir / "telegram.txt",
                     "Station no: 3\r\nStation name: Vik\r\nCH1 VX800 Ser.No. 9\r\n"
                     "Date 25-01-01 11:00:00\r\nCH1 N 1 T 7.1\r\nEnd\r\n");
    PtyBench b({"--call-in", telegramDir / "telegram.txt"});
    ASSERT_TRUE(b.sim.Started());
    ASSERT_TRUE(b.Open());
    // Port 1 on loopback: nobody listens there.
    b.values.Smtp = "127.0.0.1:1";
    CurlSmtpClient mail(b.waiter, b.clock, nullptr, SmtpLimits{5000, 10000});
    InstrumentPage page(b.Links(), false, nullptr, &mail);
    ModemPanel& panel = page.Modem();
    panel.ReceiveButton()->click();
    ASSERT_TRUE(b.waiter.WaitFor(
        [&] { return panel.Receiver().CurrentState() == TelegramReceiver::State::Finished; },
        kLimit))
        << b.dialogue.LastLines(20);
    ASSERT_TRUE(b.waiter.WaitFor([&] { return !b.prompter.said.empty(); }, kLimit));
    EXPECT_EQ(b.prompter.said[0].rfind("error:The telegram was not mailed: ", 0), 0u)
        << b.prompter.said[0];
    EXPECT_NE(b.prompter.said[0].find("127.0.0.1"), std::string::npos) << b.prompter.said[0];
    EXPECT_TRUE(panel.StatusLabel()->text().startsWith("The telegram was not mailed"));
    EXPECT_EQ(panel.StatusLabel()->styleSheet(), "color: red");
    // The telegram itself is stored all the same.
    EXPECT_EQ(panel.Receiver().FilesWritten().size(), 1u);
    panel.ReceiveButton()->click();
}

}  // namespace
}  // namespace vx
