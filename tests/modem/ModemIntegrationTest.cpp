// A call in real time through the vx800sim modem on a pseudo-terminal to a
// simulated instrument, and the hang-up. Every wait has a generous limit
// and ends as soon as its event happens.
#include <gtest/gtest.h>

#include <filesystem>

#include "link/PosixFactory.h"
#include "mail/CurlSmtpClient.h"
#include "modem/ModemControl.h"
#include "modem/TelegramReceiver.h"
#include "support/SimProcess.h"
#include "support/SmtpSink.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// The simulator binary at VX800SIM_PATH runs as a modem on a pseudo-terminal and announces its
// path, which port 5 is bound to.
TEST(ModemIntegration, CallReachesTheInstrumentAndHangsUp) {
    test::SimProcess sim(VX800SIM_PATH, {"modem", "--pty", "--dial-to", "instrument"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    InstrumentPort comm{factory, waiter, clock};
    InstrumentDialogue dlg{comm, waiter, clock};
    dlg.StartPump();
    // Binding comes before SetPort and Open so that port 5 resolves to the pseudo-terminal.
    factory.Ports().Bind(5, *path);
    comm.SetPort(5);
    ASSERT_TRUE(comm.Open());
    AppSettings settings;
    settings.ModemType = 0;
    settings.FixBaud1 = false;
    // After the leading AT the modem receives only ATE0.
    settings.InitString1 = "ATE0";
    ModemControl control(comm, dlg, waiter, settings);

    StationRecord station;
    station.Code = "H1__";
    station.Phone = "5551234";
    ASSERT_TRUE(control.Dial(station)) << dlg.LastLines(10);
    // The instrument at the far end answers through the call.
    ASSERT_TRUE(dlg.Wake(20, WakeMode::StayInMenu)) << dlg.LastLines(10);
    EXPECT_TRUE(dialogue::Contains(dlg.LastLines(3), "Exit (passive)")) << dlg.LastLines(3);

    control.CloseConnection();
    EXPECT_FALSE(control.ConnectionUp());
    // Hung up: there is no call to go back into.
    EXPECT_FALSE(control.ModemCommand("ATO"));
    EXPECT_TRUE(dlg.ModemFlags().Failed) << dlg.LastLines(10);
}

// The simulator calls in and sends the telegram file; the receiver must store its channel lines
// and mail the whole telegram to a local SMTP sink.
TEST(ModemIntegration, IncomingTelegramIsStoredAndMailed) {
    test::TempDir dir, mailDir;
    const std::string telegram =
        "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
        "Date 25-01-01 11:00:00\r\nCH1 N 1 T 7.123\r\n.\r\nEnd\r\n";
    test::WriteBytes(dir / "telegram.txt", telegram);
    // The sink writes each message it receives to a numbered .eml file in mailDir.
    test::SmtpSink server(mailDir.Path());
    ASSERT_GT(server.Port(), 0);
    test::SimProcess sim(VX800SIM_PATH, {"modem", "--pty", "--call-in", dir / "telegram.txt"});
    ASSERT_TRUE(sim.Started());
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);

    PosixTransportFactory factory;
    RealWaiter waiter;
    SystemClock clock;
    InstrumentPort comm{factory, waiter, clock};
    InstrumentDialogue dlg{comm, waiter, clock};
    dlg.StartPump();
    factory.Ports().Bind(5, *path);
    comm.SetPort(5);
    ASSERT_TRUE(comm.Open());
    AppSettings settings;
    settings.ModemType = 0;
    settings.FixBaud1 = false;
    settings.Lx560FilePath = dir / "lx560";
    // The channel files are written into this folder, which must exist; FnDateTime off leaves the
    // timestamp out of the file name, as the expected name shows.
    std::filesystem::create_directory(settings.Lx560FilePath);
    settings.FnDateTime = false;
    settings.Smtp = "127.0.0.1:" + std::to_string(server.Port());
    settings.MailSender = "lx560@example.org";
    settings.MailRecipients = "ops@example.org";
    ModemControl control(comm, dlg, waiter, settings);
    CurlSmtpClient mail(waiter, clock, nullptr, SmtpLimits{10000, 20000});
    TelegramReceiver rx(control, dlg, waiter, clock, settings, &mail, nullptr);

    rx.Start();
    // The receiver runs on its own; this waits up to 20 s of real time for it to reach Finished.
    ASSERT_TRUE(waiter.WaitFor(
        [&] { return rx.CurrentState() == TelegramReceiver::State::Finished; }, 20000))
        << dlg.LastLines(20);
    rx.Stop();
    EXPECT_EQ(rx.LastError(), "");
    // The "." and "End" lines do not reach the channel file, and the header lines appear only
    // once.
    EXPECT_EQ(test::ReadBytes(dir / "lx560/12_Fjord_CH1_VX800_1234.txt"),
              "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
              "Date 25-01-01 11:00:00\r\nCH1 N 1 T 7.123\r\n");
    ASSERT_EQ(rx.MailsSent(), 1);
    const std::string got = test::ReadBytes(mailDir / "1.eml");
    // The body starts after the first blank line and must equal the telegram byte for byte.
    const std::size_t body = got.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << got;
    EXPECT_EQ(got.substr(body + 4), telegram);
}

}  // namespace
}  // namespace vx
