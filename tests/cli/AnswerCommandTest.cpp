// vx800 answer as a user runs it: the simulated modem on a pseudo-terminal
// rings in with a telegram, a real SMTP server on loopback takes the mail.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ScopedEnv.h"
#include "support/SimProcess.h"
#include "support/SmtpSink.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// A simulated modem on a pseudo-terminal calls in with the telegram, the answer command takes one
// call and mails it through a loopback SMTP sink, and the test then checks the one stored file,
// the command's output and the delivered mail.
TEST(AnswerCommandIntegration, StoresAndMailsATelegram) {
    test::TempDir dir, mailDir;
    // XDG_CONFIG_HOME points into the temporary directory, so the program reads and writes its
    // configuration only there.
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // The station name starts with "../". The expected file name below begins "4____Pier", so the
    // name is joined to the number with "_" and its "../" becomes three underscores, keeping the
    // file inside the output folder.
    const std::string telegram =
        "Station no: 4\r\nStation name: ../Pier\r\nCH2 VX800 Ser.No. 9\r\n"
        "Date 25-01-01 11:00:00\r\nCH2 N 1 T 6.5\r\nEnd\r\n";
    test::WriteBytes(dir / "telegram.txt", telegram);
    std::filesystem::create_directory(dir / "out");
    test::SmtpSink server(mailDir.Path());
    ASSERT_GT(server.Port(), 0);
    test::SimProcess sim(VX800SIM_PATH, {"modem", "--pty", "--call-in", dir / "telegram.txt"});
    // Announced waits for the simulator to report the path of its pseudo-terminal; without it
    // there is no port to pass to the command.
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);

    const test::ProgramRun run = test::RunProgram(
        VX800_PATH, {"answer", "--port", *path, "--seconds", "60", "--calls", "1", "--out",
                     dir / "out", "--smtp", "127.0.0.1:" + std::to_string(server.Port()), "--from",
                     "lx@example.org", "--to", "ops@example.org"});
    ASSERT_EQ(run.Status, 0) << run.Output;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir / "out"))
        names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    // rfind with position 0 is a starts-with test; the part of the name after the serial number is
    // not fixed here.
    EXPECT_EQ(names[0].rfind("4____Pier_CH2_VX800_9_", 0), 0u) << names[0];
    EXPECT_NE(run.Output.find(names[0]), std::string::npos) << run.Output;
    // The stored file stops after the last data line, so the "End" line is not kept. The mail
    // below must still hold the whole telegram, "End" included, right after the blank line that
    // ends its headers.
    EXPECT_EQ(test::ReadBytes(dir / ("out/" + names[0])),
              "Station no: 4\r\nStation name: ../Pier\r\nCH2 VX800 Ser.No. 9\r\n"
              "Date 25-01-01 11:00:00\r\nCH2 N 1 T 6.5\r\n");
    const std::string mail = test::ReadBytes(mailDir / "1.eml");
    EXPECT_NE(mail.find("\r\n\r\n" + telegram), std::string::npos) << mail;
}

// Both runs must exit with status 1: first because the output folder does not exist, then because
// the port path names nothing that can be opened.
TEST(AnswerCommandIntegration, MissingFolderAndPortAreErrors) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    test::ProgramRun run = test::RunProgram(
        VX800_PATH, {"answer", "--port", "/dev/null", "--seconds", "1", "--out", dir / "none"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Output.find("Directory " + dir / "none" + " is not available."),
              std::string::npos)
        << run.Output;
    run = test::RunProgram(VX800_PATH, {"answer", "--port", dir / "no-such-device", "--seconds",
                                        "1", "--out", dir.Path()});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Output.find("cannot open"), std::string::npos) << run.Output;
}

// A modem that does not answer its set-up ends the run at once with the
// reason, instead of waiting for calls it would never report.
TEST(AnswerCommandIntegration, AModemThatDoesNotAnswerEndsTheRun) {
    test::TempDir dir;
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir / "config"};
    // A modem that hears only 19200 baud with even parity.
    test::SimProcess sim(VX800SIM_PATH, {"modem", "--pty", "--only-at", "19200e"});
    const std::optional<std::string> path = sim.Announced("pty");
    ASSERT_TRUE(path);
    const test::ProgramRun run = test::RunProgram(
        VX800_PATH, {"answer", "--port", *path, "--seconds", "600", "--out", dir.Path()}, 60);
    EXPECT_EQ(run.Status, 1) << run.Output;
    // The run must end with this message and status 1, not sit waiting for calls on a modem that
    // ignored its set-up.
    EXPECT_NE(run.Output.find("did not answer ATS0=0: no calls can be received."),
              std::string::npos)
        << run.Output;
}

}  // namespace
}  // namespace vx
