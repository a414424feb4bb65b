// vx800 regdb on a register folder of the test's own; the file written is
// checked byte by byte where the layout matters.
#include "cli/RegdbCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "support/TempDir.h"

namespace vx::cli {
namespace {

struct Outcome {
    int code = 0;
    std::string out, err;
};

class RegdbCommand : public ::testing::Test {
  protected:
    Outcome Run(std::vector<std::string> args) {
        // Every run is pointed at the test's own folder with --db, so the register file is made
        // fresh for each test.
        args.insert(args.begin(), {"--db", dir.Path()});
        char *outText = nullptr, *errText = nullptr;
        std::size_t outSize = 0, errSize = 0;
        // open_memstream collects what RunRegdb writes into heap buffers; the buffer pointers and
        // sizes are only final after fclose, which is why both streams are closed before they are
        // read.
        std::FILE* out = ::open_memstream(&outText, &outSize);
        std::FILE* err = ::open_memstream(&errText, &errSize);
        Outcome r;
        r.code = RunRegdb(args, out, err);
        std::fclose(out);
        std::fclose(err);
        r.out.assign(outText, outSize);
        r.err.assign(errText, errSize);
        std::free(outText);
        std::free(errText);
        return r;
    }
    test::TempDir dir;
};

TEST_F(RegdbCommand, AddEditListRemove) {
    ASSERT_EQ(Run({"add", "--code", "h1", "--name", "Fjord", "--phone", "10.0.0.5:4001", "--next",
                   "7", "--weekdays", "Su,We", "--days", "1,31"})
                  .code,
              0);
    // With no --code, the code comes from the name: "Bayside" becomes BAYS.
    ASSERT_EQ(Run({"add", "--name", "Bayside"}).code, 0);  // code proposed from the name
    const std::string file = test::ReadBytes(dir / "VX800REGdb.DBS");
    // Two stations were added, and the file holds 155 bytes for each.
    ASSERT_EQ(file.size(), 2u * 155u);
    EXPECT_EQ(file.substr(0, 8), std::string("\x01\x04H1__\x07\x00", 8));
    EXPECT_EQ(static_cast<unsigned char>(file[8]), 0x09);  // Sunday and Wednesday
    EXPECT_EQ(file.substr(9, 4), std::string("\x01\x00\x00\x40", 4));

    Outcome r = Run({"list"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Codes are stored in upper case and padded to four characters with '_': "h1" lists as H1__;
    // Bayside's empty phone and days give empty fields and a next number of 0.
    EXPECT_EQ(r.out,
              "H1__\tFjord\t10.0.0.5:4001\t7\tSu,We\t1,31\n"
              "BAYS\tBayside\t\t0\t\t\n");

    // Lookups ignore case and the padding: "bays" finds BAYS, and "H1" finds H1__.
    ASSERT_EQ(Run({"edit", "bays", "--phone", "5551234", "--next", "40000"}).code, 0);
    ASSERT_EQ(Run({"remove", "H1"}).code, 0);
    r = Run({"list"});
    EXPECT_EQ(r.out, "BAYS\tBayside\t5551234\t40000\t\t\n");
}

TEST_F(RegdbCommand, RefusalsAndFailures) {
    ASSERT_EQ(Run({"add", "--code", "A", "--name", "One"}).code, 0);
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // Code lookups and uniqueness ignore case, so "a" clashes with the stored A; "ZZZ" is reported
    // padded as ZZZ_; bad option values exit with 2, and refusals based on the stored data exit
    // with 1.
    const Case cases[] = {
        {{"add", "--code", "a", "--name", "Two"}, 1, "Station code must be unique!"},
        {{"add"}, 1, "Station code empty"},
        {{"edit", "ZZZ", "--name", "x"}, 1, "no station ZZZ_"},
        {{"edit", "A", "--weekdays", "Xy"}, 2, "bad weekdays"},
        {{"edit", "A", "--days", "32"}, 2, "bad days of the month"},
        {{"edit", "A", "--next", "-1"}, 2, "bad file number"},
        {{"frobnicate"}, 2, "unknown subcommand"},
    };
    for (const Case& c : cases) {
        const Outcome r = Run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    std::string bad = test::ReadBytes(dir / "VX800REGdb.DBS");
    // With its first byte changed to 2, the file is refused when it is read, with exit code 1.
    bad[0] = 2;
    test::WriteBytes(dir / "VX800REGdb.DBS", bad);
    const Outcome r = Run({"list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Database file version is unknown."), std::string::npos);
}

TEST_F(RegdbCommand, ExportAddsTxt) {
    ASSERT_EQ(Run({"add", "--code", "A", "--name", "One", "--next", "5"}).code, 0);
    ASSERT_EQ(Run({"export", dir / "stations"}).code, 0);
    // Export appends .txt to the name given and writes fixed-width columns with CRLF line endings;
    // the code is padded with '_', and the next file number is right-aligned in four characters.
    EXPECT_EQ(test::ReadBytes(dir / "stations.txt"),
              "Kode Stasjon navn         Telefon nr.      Neste filnummer\r\n"
              "A___ One" +
                  std::string(38, ' ') + std::string(101, ' ') + "   5\r\n");
}

}  // namespace
}  // namespace vx::cli
