// The live relay over in-memory lines: what goes out on the auxiliary port
// for each terminal line, and what does not.
#include <gtest/gtest.h>

#include "link/PipeTransport.h"
#include "link/SonarOutput.h"

namespace vx {
namespace {

class SonarOutputTest : public ::testing::Test {
  protected:
    SonarOutputTest() {
        instLine = pipes.AddSerial(1);
        auxLine = pipes.AddSerial(2);
        inst.SetPort(1);
        aux.SetPort(2);
        inst.Open();
        aux.Open();
        out.On = true;
        out.Format = sonar::MiniSvs2;
        out.Depth = [](double, double, double P) { return P; };
    }
    std::string Sent() { return auxLine->TakeWritten(); }

    PipeFactory pipes;
    std::shared_ptr<PipeLine> instLine, auxLine;
    VirtualWaiter waiter;
    InstrumentPort inst{pipes, waiter, waiter.WallClock()};
    InstrumentPort aux{pipes, waiter, waiter.WallClock()};
    SonarOutput out{aux, inst};
};

TEST_F(SonarOutputTest, EachMeasurementLineGoesOutAsASentence) {
    out.OutputLine("N0001T  10.000P    5.000c 1490.50");
    EXPECT_EQ(Sent(), " 1490.500 m/sec\r\n");
    out.OutputLine("Menu:");
    EXPECT_EQ(Sent(), "");
    out.On = false;
    out.OutputLine("N0002T  10.000P    6.000c 1491.50");
    EXPECT_EQ(Sent(), "");
}

TEST_F(SonarOutputTest, TheEchoSendsEveryLineAsItIs) {
    out.Format = sonar::TryxEcho;
    out.OutputLine("Menu:");
    out.OutputLine("N0001T  10.000");
    EXPECT_EQ(Sent(), "Menu:\r\nN0001T  10.000\r\n");
    // Records of a live download have no line to echo.
    out.OutputRecord(SonarValues{});
    EXPECT_EQ(Sent(), "");
}

TEST_F(SonarOutputTest, InstrumentInputHasPriority) {
    instLine->Send(std::string(30, 'x'));
    out.OutputLine("N0001P    5.000c 1490.50");
    EXPECT_EQ(Sent(), " 1490.500 m/sec\r\n") << "30 bytes waiting do not hold it back";
    instLine->Send("y");
    out.OutputLine("N0002P    6.000c 1491.50");
    EXPECT_EQ(Sent(), "") << "31 bytes waiting: dropped, not queued";
    EXPECT_EQ(out.Dropped(), 1);
    std::string text;
    inst.Read(text);
    out.OutputLine("N0003P    7.000c 1492.50");
    EXPECT_EQ(Sent(), " 1492.500 m/sec\r\n");
    // Built but not sent, the rule does not apply.
    instLine->Send(std::string(40, 'z'));
    SonarValues v;
    v.SoundVel = 1500;
    EXPECT_EQ(out.OutputValues(v, false), " 1500.000 m/sec\r\n");
    EXPECT_EQ(Sent(), "");
}

TEST_F(SonarOutputTest, ALiveDownloadSendsEachMeasurementOnce) {
    bool relayed = true;
    out.RecordsRelayed = [&relayed] { return relayed; };
    out.OutputLine("N0001P    5.000c 1490.50");
    EXPECT_EQ(Sent(), "") << "the record goes out instead";
    SonarValues record;
    record.SoundVel = 1490.5;
    record.Depth = 5;
    out.OutputRecord(record);
    EXPECT_EQ(Sent(), " 1490.500 m/sec\r\n");
    relayed = false;
    out.OutputLine("N0002P    6.000c 1491.50");
    EXPECT_EQ(Sent(), " 1491.500 m/sec\r\n");
}

}  // namespace
}  // namespace vx
