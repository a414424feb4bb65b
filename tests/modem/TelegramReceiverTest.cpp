// Incoming LX560 telegrams in virtual time: the simulated modem rings and
// sends the telegram after "ATA"; the channel files and the mail.
#include "modem/TelegramReceiver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "link/PipeTransport.h"
#include "link/SimGlue.h"
#include "sim/ModemSim.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Two channels share the station lines and the date line; the expected files give each channel
// those shared lines plus only its own "CHn" lines, and no file gets the "End" line, while the
// mail body is the whole text unchanged.
constexpr const char* kTelegram =
    "Station no: 12\r\n"
    "Station name: Fjord\r\n"
    "CH1 VX800 Ser.No. 1234\r\n"
    "CH2 RM Ser.No. 77\r\n"
    "Date 25-01-01 11:00:00\r\n"
    "CH1 N 1 T 7.123 P 10.50\r\n"
    "CH2 N 1 V 0.3\r\n"
    "End\r\n";

// Keeps every message handed to Send and returns answer, so a test can read what was mailed and
// choose whether sending succeeds or fails.
class RecordingMail final : public MailClient {
  public:
    MailResult Send(const MailMessage& m) override {
        sent.push_back(m);
        return answer;
    }
    std::vector<MailMessage> sent;
    // Success with an empty error text unless a test sets it; MailFailureIsShown sets a failure.
    MailResult answer{true, ""};
};

// Members are built in declaration order, so dir, pipes, line and w exist before comm and dlg take
// them, and rx comes last because it takes control, dlg, settings and mail. The constructor body
// runs only after every member is built, so settings are filled in after control and rx already
// exist, and tests may still change settings before calling rx.Start().
struct Bench {
    // modem is built from the telegram in the initializer list; the body then points the
    // receiver's files at the temporary folder, gives the mail fields later compared in the tests,
    // and opens port 1, the same number as the pipe line, before starting the dialogue pump.
    explicit Bench(std::string telegram) : modem(Options(std::move(telegram))) {
        settings.ModemType = 0;
        settings.FixBaud1 = false;
        settings.Lx560FilePath = dir.Path();
        settings.Smtp = "mail.example.org";
        settings.MailSender = "lx@example.org";
        settings.MailRecipients = "ops@example.org";
        settings.MailSubject = "LX560 datagram";
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
    }
    // Static because it runs in the member initializer, before the Bench is complete; callIn is
    // what the simulated modem delivers as the incoming call.
    static sim::ModemOptions Options(std::string telegram) {
        sim::ModemOptions o;
        o.callIn = std::move(telegram);
        return o;
    }
    // Reads a stored telegram file back from the temporary folder by its bare name.
    std::string File(const std::string& name) { return test::ReadBytes(dir / name); }

    test::TempDir dir;
    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    test::RecordingTrace trace;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock(), &trace};
    AppSettings settings;
    sim::ModemSim modem;
    test::SimGlue glue{w, *line, modem};
    ModemControl control{comm, dlg, w, settings};
    RecordingMail mail;
    TelegramReceiver rx{control, dlg, w, w.WallClock(), settings, &mail, &trace};
};

// The whole path in virtual time: Start writes "ATS0=0", the simulated modem rings, the receiver
// answers "ATA", takes the telegram, writes one file per channel and mails it, all within 30 s; on
// failure the last 20 dialogue lines are printed.
TEST(TelegramReceiver, AnswersStoresPerChannelAndMails) {
    Bench b(kTelegram);
    b.rx.Start();
    b.w.WaitFor([&] { return b.rx.CurrentState() == TelegramReceiver::State::Finished; }, 30000);
    ASSERT_EQ(b.rx.CurrentState(), TelegramReceiver::State::Finished) << b.dlg.LastLines(20);
    // The exact bytes on the line: nothing else is sent while the call is taken.
    EXPECT_EQ(b.glue.AllWritten(), "ATS0=0\rATA\r");
    ASSERT_EQ(b.rx.FilesWritten().size(), 2u);
    // File names join station number, station name, channel, instrument and serial number, then a
    // date and time.
    EXPECT_EQ(b.File("12_Fjord_CH1_VX800_1234_20250101_1200.txt"),
              "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
              "Date 25-01-01 11:00:00\r\nCH1 N 1 T 7.123 P 10.50\r\n");
    EXPECT_EQ(b.File("12_Fjord_CH2_RM_77_20250101_1200.txt"),
              "Station no: 12\r\nStation name: Fjord\r\nCH2 RM Ser.No. 77\r\n"
              "Date 25-01-01 11:00:00\r\nCH2 N 1 V 0.3\r\n");
    // One mail per telegram, with server, recipients and subject taken from the settings.
    ASSERT_EQ(b.mail.sent.size(), 1u);
    EXPECT_EQ(b.mail.sent[0].Server, "mail.example.org");
    EXPECT_EQ(b.mail.sent[0].Recipients, "ops@example.org");
    EXPECT_EQ(b.mail.sent[0].Subject, "LX560 datagram");
    EXPECT_EQ(b.mail.sent[0].Body, kTelegram);

    // Ten seconds later the modem is told again not to answer by itself.
    b.w.Sleep(10500);
    // 10.5 s leaves half a second of margin over the ten seconds; the receiver is back to Waiting
    // and has written "ATS0=0" a second time.
    EXPECT_EQ(b.rx.CurrentState(), TelegramReceiver::State::Waiting);
    EXPECT_EQ(b.glue.AllWritten(), "ATS0=0\rATA\rATS0=0\r");
    b.rx.Stop();
    EXPECT_FALSE(b.rx.Active());
}

// Without a "Date" line and with FnDateTime off, the file name has no date and time part and the
// file holds only the header lines.
TEST(TelegramReceiver, NoDateLineWritesTheHeaderOnly) {
    Bench b("Station no: 3\r\nStation name: Bay\r\nCH2 Tide Ser.No. 5\r\nEnd\r\n");
    b.settings.FnDateTime = false;
    b.rx.Start();
    b.w.WaitFor([&] { return b.rx.CurrentState() == TelegramReceiver::State::Finished; }, 30000);
    ASSERT_EQ(b.rx.FilesWritten().size(), 1u);
    EXPECT_EQ(b.File("3_Bay_CH2_Tide_5.txt"),
              "Station no: 3\r\nStation name: Bay\r\nCH2 Tide Ser.No. 5\r\n");
}

// The station and instrument names carry path parts; both files must still land directly in the
// temporary folder with no ".." in their names.
TEST(TelegramReceiver, NamesFromTheUnitStayInTheFolder) {
    Bench b(
        "Station no: 1\r\nStation name: ../../../tmp/x\r\nCH1 /etc/passwd Ser.No. 1\r\n"
        "CH2 .. Ser.No. 2\r\nEnd\r\n");
    b.rx.Start();
    b.w.WaitFor([&] { return b.rx.CurrentState() == TelegramReceiver::State::Finished; }, 30000);
    ASSERT_EQ(b.rx.FilesWritten().size(), 2u);
    // directory_iterator does not descend, so counting exactly two entries also shows nothing
    // else, such as a directory, was created.
    std::size_t inFolder = 0;
    for (const auto& e : std::filesystem::directory_iterator(b.dir.Path())) {
        EXPECT_EQ(e.path().filename().string().find(".."), std::string::npos) << e.path();
        ++inFolder;
    }
    EXPECT_EQ(inFolder, 2u);
}

// The telegram has no "End" line and its last data line is cut short, so only the time limit can
// finish it.
TEST(TelegramReceiver, TelegramThatStopsIsStoredAfterItsTimeLimit) {
    Bench b(
        "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
        "Date 25-01-01 11:00:00\r\nCH1 N 1\r\n");
    b.rx.Start();
    // lastLine marks when reception began; the remaining lines arrive shortly after in virtual
    // time, hence the window of 119 to 121 s rather than an exact 120 s.
    b.w.WaitFor([&] { return b.rx.CurrentState() == TelegramReceiver::State::Receiving; }, 30000);
    const Millis lastLine = b.w.Now();
    b.w.WaitFor([&] { return b.rx.CurrentState() == TelegramReceiver::State::Finished; }, 200000);
    ASSERT_EQ(b.rx.CurrentState(), TelegramReceiver::State::Finished);
    EXPECT_GE(b.w.Now() - lastLine, 119000);
    EXPECT_LE(b.w.Now() - lastLine, 121000);
    ASSERT_EQ(b.rx.FilesWritten().size(), 1u);
    // The unfinished last line is kept in the stored file.
    EXPECT_NE(test::ReadBytes(b.rx.FilesWritten()[0]).find("CH1 N 1\r\n"), std::string::npos);
}

// An empty callIn makes the simulated modem send nothing; the test drives the receiver by calling
// Line directly.
TEST(TelegramReceiver, EndlessTelegramIsCut) {
    Bench b("");
    b.rx.Start();
    b.rx.Line("RING");
    b.rx.Line("Station no: 7");
    b.rx.Line("CH1 VX800 Ser.No. 1");
    b.rx.Line("Date 25-01-01 11:00:00");
    const std::string data = "CH1 " + std::string(96, 'x');
    int sent = 0;
    // Each data line is 100 characters; the 100000 bound ends the loop if the receiver never cuts
    // the telegram off.
    while (b.rx.CurrentState() == TelegramReceiver::State::Receiving && sent < 100000) {
        b.rx.Line(data);
        ++sent;
    }
    EXPECT_EQ(b.rx.CurrentState(), TelegramReceiver::State::Finished);
    EXPECT_LT(sent, 20000);
    ASSERT_EQ(b.rx.FilesWritten().size(), 1u);
    // The file may exceed the cap only by the header lines, given 1000 bytes of room.
    EXPECT_LE(std::filesystem::file_size(b.rx.FilesWritten()[0]),
              TelegramReceiver::kMaxTelegramBytes + 1000);

    // A unit that keeps a call up with lines that each refresh the time limit.
    b.rx.Line("RING");
    // A second call after the first is Finished: each line comes 60 s after the previous one,
    // inside the 120 s per-line limit, so only a limit on the whole call can end it within the 40
    // lines, 2400 s of virtual time.
    b.rx.Line("Station no: 7");
    b.rx.Line("CH1 VX800 Ser.No. 1");
    b.rx.Line("Date 25-01-01 11:00:00");
    for (int i = 0; i < 40 && b.rx.CurrentState() == TelegramReceiver::State::Receiving; ++i) {
        b.w.Sleep(60000);
        b.rx.Line("CH1 1");
    }
    EXPECT_NE(b.rx.CurrentState(), TelegramReceiver::State::Receiving);
}

// Mail client and trace may both be null. The receiver is destroyed right after "RING", while its
// answer is still scheduled; a second later no "ATA" may have been written.
TEST(TelegramReceiver, ReceiverGoneBeforeItsAnswerIsDue) {
    Bench b("");
    {
        TelegramReceiver other{b.control,  b.dlg,   b.w,    b.w.WallClock(),
                               b.settings, nullptr, nullptr};
        other.Start();
        other.Line("RING");
    }
    b.w.Sleep(1000);  // the "ATA" it had due is gone with it
    EXPECT_EQ(b.glue.AllWritten().find("ATA"), std::string::npos);
}

// A failed mail leaves MailsSent at 0, puts the client's error text into LastError, shows a line
// in the dialogue and keeps the written files.
TEST(TelegramReceiver, MailFailureIsShown) {
    Bench b(kTelegram);
    b.mail.answer = {false, "smtp://mail.example.org:25: Couldn't connect to server"};
    b.rx.Start();
    b.w.WaitFor([&] { return b.rx.CurrentState() == TelegramReceiver::State::Finished; }, 30000);
    EXPECT_EQ(b.rx.MailsSent(), 0);
    EXPECT_NE(b.rx.LastError().find("Couldn't connect"), std::string::npos);
    EXPECT_NE(b.dlg.LastLines(30).find("The telegram was not mailed"), std::string::npos);
    EXPECT_EQ(b.rx.FilesWritten().size(), 2u) << "the files are kept all the same";
}

// A modem that does not take "ATS0=0" would not report a call either: the
// receiver says why and does not wait for one.
TEST(TelegramReceiver, AModemThatDoesNotTakeTheCommandIsNamed) {
    // Each case builds its own parts without a modem simulator, so the line carries only the reply
    // the test puts on it.
    struct Case {
        const char* reply;  // what the line answers; nullptr: nothing
        const char* error;
    };
    const Case cases[] = {
        {nullptr, "The modem on Com1 did not answer ATS0=0: no calls can be received."},
        {"ERROR\r\n", "The modem on Com1 answered \"ERROR\" to ATS0=0: no calls can be received."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "no reply");
        PipeFactory pipes;
        std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
        VirtualWaiter w;
        InstrumentPort comm{pipes, w, w.WallClock()};
        InstrumentDialogue dlg{comm, w, w.WallClock(), nullptr};
        AppSettings settings;
        settings.FixBaud1 = false;
        ModemControl control{comm, dlg, w, settings};
        TelegramReceiver rx{control, dlg, w, w.WallClock(), settings, nullptr, nullptr};
        comm.SetPort(1);
        ASSERT_TRUE(comm.Open());
        dlg.StartPump();
        // The reply is queued before Start but is read only once "ATS0=0" has been written.
        if (c.reply)
            line->Send(c.reply);  // read once the command has gone out
        // Start returns false and the receiver stays inactive; only "ATS0=0" went out, the reason
        // is in LastError and in the dialogue, and the ready message never appears.
        EXPECT_FALSE(rx.Start());
        EXPECT_FALSE(rx.Active());
        EXPECT_EQ(line->TakeWritten(), "ATS0=0\r");
        EXPECT_EQ(rx.LastError(), c.error);
        EXPECT_NE(dlg.LastLines(2).find(c.error), std::string::npos) << dlg.LastLines(2);
        EXPECT_EQ(dlg.LastLines(20).find(rxmsg::kReady), std::string::npos);
    }
}

}  // namespace
}  // namespace vx
