/*
 * Drives InstrumentSim, a simulated serial instrument, through the wake, start-up question, menu,
 * logging, dump, coefficient editing and stop paths. Most cases go through the Driver, which sends
 * keys at virtual times, runs the clock and waits for expected text. Some cases call Receive and
 * TakeOutput directly. Each case builds a fresh simulator from synthesized or file-loaded memory,
 * so no state carries between cases. Timing checks rest on the line rate: baud/10 characters a
 * second, plus the simulator's answer delay.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "data/FileSet.h"
#include "sim/InstrumentSim.h"
#include "sim/Lx560Sim.h"
#include "sim/SampleSet.h"
#include "support/TempDir.h"
#include "tests/sim/Driver.h"

namespace vx::sim {
namespace {

using test::CompleteLines;
using test::Driver;
using test::ReadDataLine;
using test::TerminalLines;

// Last line of the menu listing; the prompt "Menu:" follows it on its own.
constexpr const char* kExitLine = " H  Exit (passive)\r\n";
// Full text sent whenever the instrument enters passive mode after a stop request.
constexpr const char* kPassive = "\r\n- passive mode -\r\nStart instrument to continue\r\n";
constexpr const char* kChangeCoefficient = "Change coefficient: Y/N  Menu: <G>\r\n";

// Builds instrument memory from a synthesized sample with the given number of casts and records
// per cast; measurement numbers start at firstMeasNo.
InstrumentMemory Casts(int casts, int records, int firstMeasNo = 1) {
    SampleSpec spec;
    spec.casts = casts;
    spec.recordsPerCast = records;
    spec.firstMeasNo = firstMeasNo;
    return MemoryFromSample(SynthesizeCasts(spec));
}

// Wake, "N" to the question, "S": the instrument shows its menu.
void ToMenu(Driver& d) {
    // Each step waits for the instrument's answer before the next key, because keys sent before
    // the prompt are not part of the dialogue these cases check.
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    d.Send("N");
    ASSERT_TRUE(d.WaitFor("If no command, measurement will start in 10 sec.\r\n", 1));
    d.Send("S");
    ASSERT_TRUE(d.WaitFor(kExitLine, 2));
    ASSERT_TRUE(d.WaitFor("Menu:", 1));
}

// At 300 baud only about 8 characters (0.29 s × 30 a second) fit in the window, so the line end
// must come early in the answer.
TEST(InstrumentSim, AnswersAWakeWithALineWithin290Milliseconds) {
    for (const int baud : {300, 1200, 9600, 115200}) {
        InstrumentOptions o;
        o.baud = baud;
        InstrumentSim sim(Casts(1, 5), o);
        sim.Receive("I", 0.0);
        EXPECT_NE(sim.TakeOutput(0.29).find('\r'), std::string::npos) << baud << " baud";
    }
}

TEST(InstrumentSim, SilentWakesCostOneAttemptEach) {
    // Attempts of the host's wake loop ("I", then 290 ms for a line) until
    // an answer; 0 when 21 attempts stay unanswered.
    const struct {
        int silent;
        int answeredAt;
    } cases[] = {{0, 1}, {1, 2}, {5, 6}, {20, 21}, {21, 0}};
    for (const auto& c : cases) {
        InstrumentOptions o;
        o.faults.silentWakes = c.silent;
        InstrumentSim sim(Casts(1, 5), o);
        int answeredAt = 0;
        double t = 0;
        // The loop ends at the first answered attempt, and each attempt's listening window starts
        // where the previous one ended.
        for (int attempt = 1; attempt <= 21 && answeredAt == 0; ++attempt, t += 0.29) {
            sim.Receive("I", t);
            if (sim.TakeOutput(t + 0.29).find('\r') != std::string::npos)
                answeredAt = attempt;
        }
        EXPECT_EQ(answeredAt, c.answeredAt) << c.silent << " silent wakes";
    }
}

TEST(InstrumentSim, StartUpPromptThenMenuEndingInExitPassive) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    // The question is a line of its own, and the instrument waits for it.
    d.Run(1);
    EXPECT_EQ(d.Fresh(), "");
    const auto startLines = TerminalLines(d.Seen());
    ASSERT_GE(startLines.size(), 2u);
    EXPECT_EQ(startLines[startLines.size() - 2], "Change: Y/N");
    // The output starts with a line end, so the first terminal line is empty and the banner
    // beginning with "VX8" is the second.
    EXPECT_EQ(startLines.front(), "");  // the first line end comes at once
    EXPECT_EQ(startLines[1].substr(0, 3), "VX8");

    d.Send("N");
    ASSERT_TRUE(d.WaitFor("If no command, measurement will start in 10 sec.\r\n", 1));
    EXPECT_EQ(CompleteLines(d.Seen()).back(), "If no command, measurement will start in 10 sec.");
    d.Send("S");
    ASSERT_TRUE(d.WaitFor(kExitLine, 2));
    d.Run(2);
    // The menu ends with the line holding "Exit (passive)" and the prompt "Menu:".
    const auto lines = TerminalLines(d.Seen());
    EXPECT_EQ(lines.back(), "Menu:");
    EXPECT_EQ(lines[lines.size() - 2], " H  Exit (passive)");
    // Besides the final prompt, "Menu:" must also appear once as a complete line.
    EXPECT_NE(d.Seen().find("Menu:\r\n"), std::string::npos) << "a whole line names the menu";
    EXPECT_EQ(sim.CurrentState(), InstrumentSim::State::Menu);
}

TEST(InstrumentSim, SpaceAndMAtTheStartUpPromptShowTheMenu) {
    for (const char* key : {" ", "M", "S"}) {
        InstrumentSim sim(Casts(1, 5));
        Driver d(sim);
        d.Send("I");
        ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
        d.Send("N");
        ASSERT_TRUE(d.WaitFor("If no command,", 1));
        d.Send(key);
        EXPECT_TRUE(d.WaitFor(kExitLine, 2)) << "key \"" << key << "\"";
    }
}

TEST(InstrumentSim, AnUnansweredQuestionCountsAsNo) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    const double asked = d.FoundAt();
    ASSERT_TRUE(d.WaitFor("If no command,", 10));
    // With no answer the instrument goes on as if "N" had been sent, after 5 s.
    EXPECT_NEAR(d.FoundAt() - asked, 5.0, 0.1);
}

TEST(InstrumentSim, WithoutACommandItMeasuresAtItsInterval) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim, 0.002);
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    d.Send("N");
    ASSERT_TRUE(d.WaitFor("If no command, measurement will start in 10 sec.\r\n", 1));
    const double prompted = d.FoundAt();
    ASSERT_TRUE(d.WaitFor("\r\nDATE ", 12));
    // Measuring starts 10 s after the prompt. The data lines that follow come about 1 s apart, the
    // interval used when none is set.
    EXPECT_NEAR(d.FoundAt() - prompted, 10.0, 0.1);
    ASSERT_TRUE(d.WaitFor("\r\n", 1));  // end of the date line
    ASSERT_TRUE(d.WaitFor("\r\n", 1));  // end of the header line
    std::vector<double> arrivals;       // when each data line is complete
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(d.WaitFor("\r\n", 2));
        arrivals.push_back(d.FoundAt());
    }
    for (std::size_t k = 1; k < arrivals.size(); ++k)
        EXPECT_NEAR(arrivals[k] - arrivals[k - 1], 1.0, 0.01);
    const auto lines = CompleteLines(d.Seen());
    std::vector<std::string> data;
    for (const std::string& l : lines)
        if (l[0] == 'N')
            data.push_back(l);
    ASSERT_GE(data.size(), 4u);
    // Numbers go on from the memory; the series announces itself first.
    EXPECT_EQ(ReadDataLine(data[0])["N"], "0006");
    EXPECT_EQ(ReadDataLine(data[3])["N"], "0009");
    EXPECT_EQ(sim.CurrentState(), InstrumentSim::State::Logging);
}

TEST(InstrumentSim, YesToTheQuestionSetsTheInterval) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim, 0.002);
    d.Send("I");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    d.Send("Y");
    ASSERT_TRUE(d.WaitFor("Interval (sec): ", 1));
    // The interval is typed as digits ended by a carriage return.
    d.Send("5\r");
    ASSERT_TRUE(d.WaitFor("If no command,", 1));
    EXPECT_EQ(sim.IntervalSeconds(), 5);
    ASSERT_TRUE(d.WaitFor("INTV 5SEC\r\n", 12));
    ASSERT_TRUE(d.WaitFor("\r\nN0006", 1));
    ASSERT_TRUE(d.WaitFor("\r\nN0007", 6));
    const double second = d.FoundAt();
    // With a 5 s interval, N0008 must not arrive within 4.9 s of N0007 but must arrive within the
    // next 0.2 s.
    EXPECT_FALSE(d.WaitFor("\r\nN0008", 4.9));
    EXPECT_TRUE(d.WaitFor("\r\nN0008", 0.2));
    EXPECT_NEAR(d.FoundAt() - second, 5.0, 0.01);
}

TEST(InstrumentSim, StartStylesOfTheFirmwareVersions) {
    // What follows "S" at the start-up prompt, the key that then asks for
    // the menu (none: wait), and what must come: the menu, or measuring.
    const struct {
        StartStyle style;
        const char* answer;
        const char* key;
        const char* expect;
        // The expected text may not come sooner than this; 9.9 checks the ten-second waits without
        // failing on timing jitter.
        double notBefore;  // seconds after the answer
        const char* legend;
    } cases[] = {
        {StartStyle::Menu, "Menu:\r\n", "", kExitLine, 0, "menu at once"},
        {StartStyle::WaitForMenu, "Wait 10sec for instrument menu\r\n", "", kExitLine, 9.9,
         "menu after ten seconds"},
        {StartStyle::PressM, "Press <M> for", "M", kExitLine, 0, "M asks for the menu"},
        {StartStyle::PressM, "Press <M> for", "I", "\r\nDATE ", 0, "I starts measuring"},
        {StartStyle::SensorWarmUp, "Wait 10sec for sensor\r\n", "M", kExitLine, 0,
         "M asks for the menu"},
        {StartStyle::SensorWarmUp, "Wait 10sec for sensor\r\n", "", "\r\nDATE ", 9.9,
         "measuring after the warm-up"},
    };
    for (const auto& c : cases) {
        InstrumentOptions o;
        o.style = c.style;
        InstrumentSim sim(Casts(1, 5), o);
        Driver d(sim);
        d.Send("I");
        ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
        d.Send("N");
        ASSERT_TRUE(d.WaitFor("If no command,", 1));
        d.Send("S");
        ASSERT_TRUE(d.WaitFor(c.answer, 2)) << c.legend;
        const double answered = d.FoundAt();
        // An empty key means nothing is sent and the case waits for the instrument to act on its
        // own.
        if (*c.key)
            d.Send(c.key);
        ASSERT_TRUE(d.WaitFor(c.expect, 12)) << c.legend;
        EXPECT_GE(d.FoundAt() - answered, c.notBefore) << c.legend;
    }
}

TEST(InstrumentSim, StopCommandsLeaveItPassiveAndQuiet) {
    enum class From { Menu, Logging, Dump, StartUp };
    // All four states are crossed with all three stop sequences, giving twelve runs, each on a new
    // simulator.
    for (const From from : {From::Menu, From::Logging, From::Dump, From::StartUp}) {
        for (const char* stop : {"H", "G", "IGIGIG"}) {
            // Two casts of 200 records keep logging or dumping going long enough that the stop
            // arrives mid-output.
            InstrumentSim sim(Casts(2, 200));
            Driver d(sim);
            if (from == From::StartUp) {
                d.Send("I");
                ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
                d.Send("N");
                ASSERT_TRUE(d.WaitFor("If no command,", 1));
            } else {
                ToMenu(d);
            }
            if (from == From::Logging) {
                d.Send("L");
                ASSERT_TRUE(d.WaitFor("\r\nN", 2));
            } else if (from == From::Dump) {
                d.Send("F");
                ASSERT_TRUE(d.WaitFor("\r\nN", 2));
            }
            d.Send(stop);
            const std::string legend = "\"" + std::string(stop) + "\" from state " +
                                       std::to_string(static_cast<int>(from));
            ASSERT_TRUE(d.WaitFor(kPassive, 1)) << legend;
            // Nothing more: no data lines, no dump, no start of measuring.
            d.Run(12);
            EXPECT_EQ(d.Fresh(), "") << legend;
            EXPECT_EQ(sim.CurrentState(), InstrumentSim::State::Passive) << legend;
        }
    }
}

TEST(InstrumentSim, PassiveInstrumentHearsOnlyTheWakeAndStopCharacters) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    // Menu, dump, logging keys, line ends and escape are all ignored while passive: nothing at all
    // comes back.
    d.Send("FSM L\r\n\x1b");
    d.Run(3);
    EXPECT_EQ(d.Seen(), "");
    // A stop request is answered with the passive prompt, so a host that
    // stops an instrument that is already stopped hears it is passive.
    d.Send("H");
    EXPECT_TRUE(d.WaitFor("Start instrument to continue", 1));
    EXPECT_EQ(sim.CurrentState(), InstrumentSim::State::Passive);
    d.Send("I");
    EXPECT_TRUE(d.WaitFor("Change: Y/N", 1));
}

TEST(InstrumentSim, WakeFromTheMenuStartsOverAtTheStartUpPrompt) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    ToMenu(d);
    d.Send("I");
    // The wake is answered with a line end within the 0.29 s the host's wake loop allows, then the
    // start-up question follows.
    ASSERT_TRUE(d.WaitFor("\r\n", 0.29));
    EXPECT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
}

// The dump a menu "F" gives, from the first character after "F" to the end.
std::string DumpText(InstrumentSim& sim, double& took) {
    Driver d(sim);
    ToMenu(d);
    d.Send("F");
    const double start = d.Now();
    EXPECT_TRUE(d.WaitFor("END OF DATA\r\n", 120));
    took = d.FoundAt() - start;
    // Cuts at the last "Menu:" prompt plus its 5 characters, so the text holds only what the dump
    // produced.
    return d.Seen().substr(d.Seen().rfind("Menu:") + 5);
}

TEST(InstrumentSim, DumpGoesOutAtTheBaudRate) {
    for (const int baud : {1200, 9600, 38400}) {
        InstrumentOptions o;
        o.baud = baud;
        InstrumentSim sim(Casts(1, 200), o);
        Driver d(sim);
        ToMenu(d);
        d.Send("F");
        d.Run(2.0);
        // The count is the line rate times the time left after the answer delay; at 1200 baud that
        // is 120 characters a second, about 240 in 2 s minus what the delay costs.
        const double expected = (2.0 - o.responseDelay) * baud / 10.0;
        EXPECT_NEAR(static_cast<double>(d.Fresh().size()), expected, 2.0) << baud << " baud";
    }
}

TEST(InstrumentSim, XoffHoldsTheDumpAndXonLetsItFinishUnchanged) {
    double plainTime = 0;
    InstrumentSim plain(Casts(1, 200));
    // A dump run with no flow control gives the reference text and duration.
    const std::string expected = DumpText(plain, plainTime);

    InstrumentSim sim(Casts(1, 200));
    Driver d(sim);
    ToMenu(d);
    const std::size_t before = d.Seen().size();
    d.Send("F");
    const double start = d.Now();
    d.Run(1.0);
    d.Send(std::string(1, kXoff));
    const std::size_t atXoff = d.Seen().size();
    // Five seconds under XOFF; the dump must neither progress nor lose characters.
    d.Run(5.0);
    // At most the character already on its way.
    EXPECT_LE(d.Seen().size(), atXoff + 1);
    EXPECT_TRUE(sim.OutputPaused());
    d.Send(std::string(1, kXon));
    ASSERT_TRUE(d.WaitFor("END OF DATA\r\n", 60));
    EXPECT_EQ(d.Seen().substr(before), expected);
    // The hold adds exactly its 5 s to the plain dump time, so nothing is resent or skipped.
    EXPECT_NEAR(d.FoundAt() - start, plainTime + 5.0, 0.02);
}

TEST(InstrumentSim, DumpOfAFileSetGivesBackTheFilesValues) {
    vx::test::TempDir dir;
    const std::string base = dir / "cast";
    SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 30;
    spec.firstMeasNo = 101;
    // Writes a file set and loads the same data into instrument memory, so the dump can be
    // compared with what the file-set reader gives.
    ASSERT_TRUE(WriteSampleFileSet(base, spec));
    InstrumentMemory memory;
    ASSERT_TRUE(LoadMemory(base + ".VX8", memory));
    Session file;
    file.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(file));
    const MeasStore& st = file.Store;

    InstrumentSim sim(std::move(memory));
    double took = 0;
    const std::string text = DumpText(sim, took);
    // Paced at 9600 baud: 960 characters a second after the answer delay.
    EXPECT_NEAR(took, 0.02 + static_cast<double>(text.size()) / 960.0, 0.01);
    const auto lines = CompleteLines(text);

    int series = 0;
    int record = 0;
    std::size_t i = 0;
    // Walks lines up to the first one that starts with "END "; rfind with position 0 checks only
    // for a prefix.
    for (; i < lines.size() && lines[i].rfind("END ", 0) != 0; ++i) {
        const std::string& line = lines[i];
        if (line.rfind("DATE ", 0) == 0) {
            ++series;
            ASSERT_LE(series, st.RefCount);
            // Series are counted from 1 here, matching how Ref is indexed, while records below are
            // counted from 0.
            const RefLine& ref = st.Ref(series);
            int yy, mo, dd, hh, mi, ss, intv;
            char unit[4] = {};
            ASSERT_EQ(std::sscanf(line.c_str(), "DATE %d-%d-%d TIME %d:%d:%d INTV %d%3s", &yy, &mo,
                                  &dd, &hh, &mi, &ss, &intv, unit),
                      8)
                << line;
            // The date line carries a two-digit year.
            EXPECT_EQ(yy, ref.Start.Year % 100);
            EXPECT_EQ(mo, ref.Start.Month);
            EXPECT_EQ(dd, ref.Start.Day);
            EXPECT_EQ(hh, ref.Start.Hour);
            EXPECT_EQ(mi, ref.Start.Minute);
            EXPECT_EQ(ss, ref.Start.Second);
            EXPECT_EQ(intv, ref.Interval);
            EXPECT_STREQ(unit, "SEC");
            // The header line: type word, instrument number, air pressure in mbar.
            ASSERT_LT(++i, lines.size());
            char type[16] = {};
            int number = 0;
            double ap = 0;
            char integration[8] = {};
            ASSERT_EQ(std::sscanf(lines[i].c_str(), "%15s %d AP %lf INTEGRATION %7s", type, &number,
                                  &ap, integration),
                      4)
                << lines[i];
            EXPECT_STREQ(type, "SCTDOXOT");
            EXPECT_EQ(number, 1234);
            // The dumped pressure is scaled by 0.7500616 before comparing with the stored air
            // pressure.
            EXPECT_NEAR(ap * 0.7500616, ref.AirPressure, 0.005);
            EXPECT_STREQ(integration, "NO");
            continue;
        }
        ASSERT_EQ(line[0], 'N') << line;
        ASSERT_LT(record, st.Count());
        const MeasRecord& r = st.RecordAt(record);
        auto f = ReadDataLine(line);
        EXPECT_EQ(std::stoi(f["N"]), r.MeasNo);
        EXPECT_NEAR(std::stod(f["T"]), r.Temperature, 0.0005) << line;
        EXPECT_NEAR(std::stod(f["P"]), r.Pressure, 0.0005) << line;
        EXPECT_NEAR(std::stod(f["S"]), r.Salinity, 0.005) << line;
        EXPECT_NEAR(std::stod(f["C"]), r.Conductivity, 0.005) << line;
        EXPECT_NEAR(std::stod(f["OX"]), st.Oxygen(record), 0.005) << line;
        EXPECT_NEAR(std::stod(f["OT"]), file.Optional.RawPair(record)[0], 0.0005) << line;
        // Exactly seven fields: N, T, P, S, C, OX and OT; any extra field fails.
        EXPECT_EQ(f.size(), 7u) << line;
        ++record;
    }
    EXPECT_EQ(series, 2);
    // Two casts of 30 records each.
    EXPECT_EQ(record, 60);
    ASSERT_EQ(i + 1, lines.size()) << "END OF DATA is the last line";
    EXPECT_EQ(lines[i], "END OF DATA");
}

TEST(InstrumentSim, EmptyMemoryDumpsNoData) {
    InstrumentSim sim(InstrumentMemory{});
    Driver d(sim);
    ToMenu(d);
    d.Send("F");
    ASSERT_TRUE(d.WaitFor("NO DATA\r\n", 1));
    d.Run(2);
    // An empty memory gives just the NO DATA line, and the instrument stays in its menu.
    EXPECT_EQ(d.Seen().substr(d.Seen().rfind("Menu:") + 5), "\r\nNO DATA\r\n");
    EXPECT_EQ(sim.CurrentState(), InstrumentSim::State::Menu);
}

TEST(InstrumentSim, EscapeStopsADumpAndReturnsToTheMenu) {
    InstrumentSim sim(Casts(2, 200));
    Driver d(sim);
    ToMenu(d);
    d.Send("F");
    ASSERT_TRUE(d.WaitFor("\r\nN", 1));
    d.Send(std::string(1, kEsc));
    // Escape mid-dump gives a stop notice followed by the menu prompt; the rest of the dump is
    // dropped.
    ASSERT_TRUE(d.WaitFor("Dump stopped\r\nMenu:", 1));
    d.Run(5);
    EXPECT_EQ(d.Fresh(), "");
    EXPECT_EQ(sim.CurrentState(), InstrumentSim::State::Menu);
}

TEST(InstrumentSim, CoefficientListTakesANewValueAndSavesIt) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    ToMenu(d);
    d.Send("M");
    ASSERT_TRUE(d.WaitFor(kChangeCoefficient, 1));
    d.Run(1);
    // The prompt is the last line, right after the coefficient's own line.
    EXPECT_EQ(d.Fresh(), "");
    auto lines = TerminalLines(d.Seen());
    // The coefficient's own line comes two lines before the question's empty trailing line, and it
    // starts with its code "A1".
    EXPECT_EQ(lines[lines.size() - 3].substr(0, 3), "A1 ");

    d.Send("Y\r\n");
    ASSERT_TRUE(d.WaitFor("A1\r\n", 1));
    d.Run(0.2);
    // Characters are sent one at a time with pauses, and the value is kept exactly as typed, as
    // the check further down shows.
    for (const char c : std::string("+6.7887966642B-20")) {
        d.Send(std::string(1, c));
        d.Run(0.05);
    }
    d.Send("\r\n");
    // After a new value is entered, the next coefficient, B1, is shown with its current value, and
    // the question is asked again.
    ASSERT_TRUE(d.WaitFor("B1 +2.3411520000E-04\r\n", 1));
    ASSERT_TRUE(d.WaitFor(kChangeCoefficient, 1));
    d.Send("N\r\n");
    ASSERT_TRUE(d.WaitFor("C1 ", 1));
    // "G" leaves the list at once and brings up the save question.
    d.Send("G");
    ASSERT_TRUE(d.WaitFor("Save coefficients in back-up: Y/N\r\n", 1));
    d.Send("Y");
    ASSERT_TRUE(d.WaitFor(kExitLine, 2));
    EXPECT_EQ(sim.CtdCoefficients()[0].value, "+6.7887966642B-20");
    EXPECT_EQ(sim.CtdCoefficients()[1].value, "+2.3411520000E-04");
    // Only a "Y" to the save question is counted.
    EXPECT_EQ(sim.BackupSaves(), 1);
}

TEST(InstrumentSim, SensorCoefficientsAskChangeYesNoAndEndWithTheSaveQuestion) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    ToMenu(d);
    d.Send("W");
    // The sensor menu ends in its "<B>" line, and "P" then walks the sensor coefficients one by
    // one.
    ASSERT_TRUE(d.WaitFor("<B>\r\n", 1));
    d.Send("P");
    std::vector<std::string> codes;
    for (;;) {
        ASSERT_TRUE(d.WaitFor("\r\n", 1));
        const auto lines = CompleteLines(d.Seen());
        if (lines.back() == "Save coefficients in back-up: Y/N")
            break;
        if (lines.back() == "Change: Y/N") {
            // The coefficient line comes just before the question, and its first two characters
            // are the code.
            codes.push_back(lines[lines.size() - 2].substr(0, 2));
            d.Send("N\r\n");
        }
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"AO", "BO", "CO", "DO", "EO", "FO", "GO",
                                               "HO", "Z1", "Z2", "Z3", "LA", "LB", "LC",
                                               "H1", "H2", "H3", "HA", "HB", "HC"}));
    // Declining the save leaves the back-up count at zero.
    d.Send("N");
    ASSERT_TRUE(d.WaitFor(kExitLine, 2));
    EXPECT_EQ(sim.BackupSaves(), 0);
}

TEST(InstrumentSim, SensorMenuEndsWithTheBackUpLine) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    ToMenu(d);
    d.Send("W");
    ASSERT_TRUE(d.WaitFor("Back-up             <B>\r\n", 1));
    d.Run(0.5);
    EXPECT_EQ(d.Fresh(), "") << "the instrument waits for the choice";
    EXPECT_EQ(sim.CurrentState(), InstrumentSim::State::CoefChoice);
}

TEST(InstrumentSim, CoefficientLogHoldsEachValueWithItsCharacterTimesAndTheSave) {
    InstrumentSim sim(Casts(1, 5));
    std::vector<std::string> lines;
    // OnCoefLog gets one text line per changed value and one for the save answer.
    sim.OnCoefLog = [&](const std::string& line) { lines.push_back(line); };
    Driver d(sim);
    ToMenu(d);
    d.Send("W");
    ASSERT_TRUE(d.WaitFor("<B>\r\n", 1));
    d.Send("P");
    ASSERT_TRUE(d.WaitFor("Change: Y/N\r\n", 1));
    d.Send("Y\r\n");
    ASSERT_TRUE(d.WaitFor("AO\r\n", 1));
    // Character times are measured from here, and the typed characters go out 0.25 s apart.
    const double start = d.Now();
    for (const char c : std::string("+1.5")) {
        d.Send(std::string(1, c));
        d.Run(0.25);
    }
    d.Send("\r\n");
    ASSERT_TRUE(d.WaitFor("BO +8.0000000000E-02\r\n", 1));
    d.Send("G");
    ASSERT_TRUE(d.WaitFor("Save coefficients in back-up: Y/N\r\n", 1));
    d.Send("Y");
    ASSERT_TRUE(d.WaitFor(kExitLine, 2));

    ASSERT_EQ(sim.CoefficientLog().size(), 1u);
    const CoefficientEntry& e = sim.CoefficientLog()[0];
    EXPECT_EQ(e.code, "AO");
    EXPECT_EQ(e.value, "+1.5");
    ASSERT_EQ(e.charTimes.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(e.charTimes[i], start + 0.25 * static_cast<double>(i), 1e-9);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, 8), "AO +1.5 ");
    // The second log line records the save answer "Y".
    EXPECT_EQ(lines[1].substr(0, 7), "SAVE Y ");
    EXPECT_EQ(sim.SensorCoefficients()[0].value, "+1.5");
}

TEST(InstrumentSim, BackUpBringsBackTheCoefficientsLastSaved) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    ToMenu(d);
    d.Send("M");
    ASSERT_TRUE(d.WaitFor(kChangeCoefficient, 1));
    d.Send("Y\r\n");
    ASSERT_TRUE(d.WaitFor("A1\r\n", 1));
    d.Send("7\r\n");
    ASSERT_TRUE(d.WaitFor(kChangeCoefficient, 1));
    d.Send("G");
    ASSERT_TRUE(d.WaitFor("Save coefficients in back-up: Y/N\r\n", 1));
    // Declining the save leaves the back-up as it was, although the live A1 is now "7".
    d.Send("N");
    ASSERT_TRUE(d.WaitFor(kExitLine, 2));
    EXPECT_EQ(sim.CtdCoefficients()[0].value, "7");
    d.Send("W");
    ASSERT_TRUE(d.WaitFor("<B>\r\n", 1));
    d.Send("B");
    // "B" from the sensor menu restores the back-up values and returns to the menu.
    ASSERT_TRUE(d.WaitFor(kExitLine, 2));
    // A1 goes back to the value it held before the unsaved edit.
    EXPECT_EQ(sim.CtdCoefficients()[0].value, "+1.1286430000E-03");
}

TEST(InstrumentSim, LoggedMeasurementsJoinTheMemory) {
    InstrumentSim sim(Casts(1, 5));
    Driver d(sim);
    ToMenu(d);
    // The instrument clock at the moment logging starts becomes the new series' start time.
    const TDateTime started = sim.ClockAt(d.Now());
    d.Send("L");
    // At the 1 s interval N0006 to N0009 are four new records, so 4 s is enough.
    ASSERT_TRUE(d.WaitFor("\r\nN0009", 4));
    d.Send("H");
    ASSERT_TRUE(d.WaitFor(kPassive, 1));
    ASSERT_EQ(sim.Memory().Series.size(), 2u);
    EXPECT_EQ(sim.Memory().Count(), 9);
    // The stored start is compared in the byte form the memory keeps.
    EXPECT_EQ(sim.Memory().Series[1].Start, BytesFromDateTime(started));

    const auto dump = DumpLines(sim.Memory());
    // Date and header, 5 old records, a second date and header, 4 logged records and END OF DATA:
    // 14 lines, with the second DATE at index 7 and N0006 to N0009 at 9 to 12.
    ASSERT_EQ(dump.size(), 2u + 5u + 2u + 4u + 1u);
    EXPECT_EQ(dump[7].substr(0, 5), "DATE ");
    EXPECT_EQ(dump[9].substr(0, 5), "N0006");
    EXPECT_EQ(dump[12].substr(0, 5), "N0009");
}

TEST(InstrumentSim, AnyInputKeepsItsOutputWithinTheLineRate) {
    // Random keys, flow control and line ends included, typed for ten
    // minutes of virtual time: never more than baud/10 characters a second.
    InstrumentSim instrument(Casts(2, 300));
    InstrumentSim behind(Casts(1, 50));
    Lx560Sim unit(&behind);
    // The same keys are replayed to a bare instrument and to an Lx560 unit that has its own
    // instrument behind it, both through the LinePeer interface.
    for (LinePeer* peer : {static_cast<LinePeer*>(&instrument), static_cast<LinePeer*>(&unit)}) {
        unsigned seed = 12345;
        std::size_t total = 0;
        double t = 0;
        for (int k = 0; k < 6000; ++k, t += 0.1) {
            // A linear congruential step with a fixed seed makes the key sequence the same on
            // every run.
            seed = seed * 1103515245u + 12345u;
            const char keys[] = "IIIINNSSMFFFHGL WPYC$\x04\x13\x11\x1b\r\n01AB+.5";
            // sizeof keys − 1 leaves out the terminating null, so only real keys are chosen.
            peer->Receive(std::string(1, keys[(seed >> 16) % (sizeof keys - 1)]), t);
            total += peer->TakeOutput(t).size();
            // The output is checked against 960 characters a second, the rate at 9600 baud. The +1
            // allows one character at t = 0.
            ASSERT_LE(static_cast<double>(total), t * 960.0 + 1.0) << "at " << t << " s";
        }
        // More than 1000 characters show the peer kept answering, rather than passing only because
        // it stayed silent.
        EXPECT_GT(total, 1000u) << "it did answer";
    }
}

}  // namespace
}  // namespace vx::sim
