// The download of an LX560's channel files in virtual time, against a unit
// that answers "F" with its stored lines.
#include "modem/Lx560Download.h"

#include <gtest/gtest.h>

#include "link/PipeTransport.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Bench wires a pipe serial line on port 1 through the port and the dialogue to a virtual waiter,
// and starts the pump so bytes the unit sends are read on each pump tick.
struct Bench {
    explicit Bench(std::string reply) : reply_(std::move(reply)) {
        comm.SetPort(1);
        comm.Open();
        dlg.StartPump();
        // Every 5 ms of virtual time the ticker drains what the program wrote into `written`, and
        // sends the whole stored reply once an 'F' shows up in that batch; a run that never writes
        // 'F' never gets a reply.
        ticker = w.AddTicker(5, [this] {
            const std::string got = line->TakeWritten();
            written += got;
            if (got.find('F') != std::string::npos)
                line->Send(reply_);
        });
    }
    // The ticker's lambda captures this, so it is removed here before the line and strings it uses
    // are destroyed.
    ~Bench() { w.RemoveTicker(ticker); }

    // Two channels are filled, so a run opens one file for each of them.
    static Lx560Station Fjord() {
        Lx560Station s;
        s.Number = 12;
        s.Name = "Fjord";
        s.Channels[0] = {"VX800", 1234};
        s.Channels[1] = {"RM", 77};
        return s;
    }

    test::TempDir dir;
    PipeFactory pipes;
    std::shared_ptr<PipeLine> line = pipes.AddSerial(1);
    VirtualWaiter w;
    InstrumentPort comm{pipes, w, w.WallClock()};
    InstrumentDialogue dlg{comm, w, w.WallClock()};
    Lx560Download download{dlg, comm, w};
    std::string written;
    Waiter::TickerId ticker = 0;

  private:
    std::string reply_;
};

TEST(Lx560Download, ChannelLinesToTheirFilesDateLinesToBoth) {
    Bench b(
        "Date 25-01-01 10:00\r\nCH1 N 1 T 7.1\r\nCH2 N 1 V 0.3\r\nnoise\r\n"
        "Date 25-01-01 11:00\r\nCH1 N 2 T 7.2\r\nEnd\r\n");
    // This name already exists before the run, so the run must move it to its backup name before
    // writing the new file.
    const std::string name1 = "12_Fjord_CH1_VX800_1234_20250101_120000.txt";
    test::WriteBytes(b.dir / name1, "old");
    std::string error;
    ASSERT_TRUE(b.download.Run(Bench::Fjord(), {}, b.dir.Path(), "20250101_120000", 5000, error))
        << error;
    // Only the single 'F' command is written during the whole download.
    EXPECT_EQ(b.written, "F");
    EXPECT_EQ(test::ReadBytes(b.dir / name1),
              "Station no: 12\r\nStation name: Fjord\r\nCH1 VX800 Ser.No. 1234\r\n"
              "Date 25-01-01 10:00\r\nCH1 N 1 T 7.1\r\nDate 25-01-01 11:00\r\nCH1 N 2 T 7.2\r\n");
    // Channel 2's file gets both Date lines but only the CH2 line; the "noise" line goes into
    // neither file.
    EXPECT_EQ(test::ReadBytes(b.dir / "12_Fjord_CH2_RM_77_20250101_120000.txt"),
              "Station no: 12\r\nStation name: Fjord\r\nCH2 RM Ser.No. 77\r\n"
              "Date 25-01-01 10:00\r\nCH2 N 1 V 0.3\r\nDate 25-01-01 11:00\r\n");
    // The old file is kept under its backup name.
    EXPECT_EQ(test::ReadBytes(b.dir / "12_Fjord_CH1_VX800_1234_20250101_120000.~txt"), "old");
    EXPECT_EQ(b.download.DateLines(), 2);
    EXPECT_NE(b.dlg.LastLines(10).find("LX560 download complete."), std::string::npos);
    EXPECT_NE(b.dlg.LastLines(20).find("File name for channel 2: 12_Fjord_CH2_RM_77_"),
              std::string::npos);
}

TEST(Lx560Download, SilentUnitEndsAfterItsIdleLimit) {
    // One Date line and then silence: Run returns false once the 5000 ms idle limit given to it
    // has passed, within a second of pump ticks.
    Bench b("Date 25-01-01 10:00\r\n");  // and then nothing
    std::string error;
    const Millis t0 = b.w.Now();
    EXPECT_FALSE(b.download.Run(Bench::Fjord(), {}, b.dir.Path(), "s", 5000, error));
    EXPECT_GE(b.w.Now() - t0, 5000);
    EXPECT_LT(b.w.Now() - t0, 6000);
    EXPECT_EQ(error, "The LX560 stopped before \"End\"");
}

TEST(Lx560Download, FolderThatCannotTakeFilesSendsNothing) {
    Bench b("End\r\n");
    std::string error;
    // The folder does not exist, so Run fails without writing 'F'; the extra 100 ms lets the
    // ticker collect anything written late.
    EXPECT_FALSE(b.download.Run(Bench::Fjord(), {}, b.dir / "missing", "s", 5000, error));
    EXPECT_NE(error.find("Could not create"), std::string::npos) << error;
    b.w.Sleep(100);
    EXPECT_EQ(b.written, "");
}

}  // namespace
}  // namespace vx
