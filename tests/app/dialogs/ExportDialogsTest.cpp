// The dialogs of the split, the tide export and the SURFER export, driven as
// a user drives them (offscreen): the file dialogs answer through the
// prompter, the modal series selection through its own buttons.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

#include "DialogDriver.h"
#include "app/dialogs/SplitFileDialog.h"
#include "app/dialogs/SurferDialog.h"
#include "app/dialogs/TideExportDialog.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/StoreOps.h"
#include "seawater/SelectionOps.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

// Each test works in its own temporary directory, with in as the base name of its sample file set.
class XportDlgsTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    std::string in = dir / "cast";

    // Writes casts series of 10 records each under in.
    void MakeInput(int casts) {
        sim::SampleSpec spec;
        spec.casts = casts;
        spec.recordsPerCast = 10;
        ASSERT_TRUE(sim::WriteSampleFileSet(in, spec));
    }
    // Closes whatever is open before opening base. SplitFileDialog gets it as its open callback.
    bool OpenInput(const std::string& base) {
        CloseFile(s);
        s.Store.FileBase = base;
        return OpenFileSet(s) && s.Store.Loaded;
    }
};

TEST_F(XportDlgsTest, SplitFromTheDialogWithTheSeriesChosenInTheList) {
    MakeInput(3);
    // Three series of 10 records. Choosing row 2, series 3, puts 20 records in the first output
    // and 10 in the second, whose expected size grows by 52 bytes per record.
    SplitFileDialog d(s, [this](const std::string& b) { return OpenInput(b); });
    EXPECT_EQ(d.windowTitle(), "Split measurement file");
    EXPECT_FALSE(Child<QLineEdit>(d, "EditSer")->isEnabled());
    prompter.openName = in + ".VX8";
    // The series chooser has no Cancel button and keeps its first-number and up-cast controls
    // disabled.
    test::ModalDriver choose([](QDialog& sel) {
        EXPECT_EQ(sel.windowTitle(), "Split at series number");
        EXPECT_FALSE(Child<QLineEdit>(sel, "edFirst")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>(sel, "cbUpCast")->isEnabled());
        EXPECT_EQ(test::Button(sel, QDialogButtonBox::Cancel), nullptr);
        Child<QListWidget>(sel, "lbSeries")->setCurrentRow(2);
        test::ClickOk(sel);
    });
    d.LoadInput();
    ASSERT_TRUE(choose.Ran());
    EXPECT_EQ(Child<QLineEdit>(d, "EditInFile")->text(), "cast");
    EXPECT_EQ(Child<QLineEdit>(d, "EditSer")->text(), "3");
    // Naming the input as an output clears that output.
    prompter.saveName = in + ".VX8";
    // Whatever the dialog asks about this clash is answered yes, yet the first output field still
    // ends up empty.
    prompter.answer = true;
    d.ChooseOutput(1);
    EXPECT_EQ(Child<QLineEdit>(d, "EditFile1")->text(), "");
    prompter.saveName = dir / "a.VX8";
    d.ChooseOutput(1);
    prompter.saveName = dir / "b.VX8";
    d.ChooseOutput(2);
    EXPECT_EQ(Child<QLineEdit>(d, "EditFile2")->text(), "b");
    // Accepting runs the split with outputs a and b. Afterwards the session no longer has the
    // input loaded.
    d.accept();
    ASSERT_TRUE(d.Result().Result) << d.Result().Result.error;
    EXPECT_EQ(d.Result().FirstCount, 20);
    EXPECT_EQ(FileSizeOf(dir / "b.VX8"), 52u + 10u * 52u);
    EXPECT_FALSE(s.Store.Loaded);
}

TEST_F(XportDlgsTest, TideHeaderKeepsTheDialogOpenOnABadField) {
    TideHeader preset;
    // Latitude seconds of 59.96 fail validation, so accept reports kTideBadLatitude through the
    // prompter and the dialog stays open.
    preset.LatSec = "59.96";
    TideExportDialog d(preset, prompter);
    EXPECT_EQ(d.windowTitle(), "Enter header info");
    d.show();
    d.accept();
    EXPECT_EQ(prompter.said.back(), std::string("error:") + kTideBadLatitude);
    EXPECT_TRUE(d.isVisible());
    // The comma is taken as a decimal point, and the field comes back as "59.9".
    Child<QLineEdit>(d, "EditLatSek")->setText("59,94");
    Child<QLineEdit>(d, "EditDens")->setText("1.0253");
    d.accept();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Child<QLineEdit>(d, "EditLatSek")->text(), "59.9");
    EXPECT_EQ(d.Header().Density, "1.0253");
}

TEST_F(XportDlgsTest, SurferStationsAddedAndWritten) {
    MakeInput(2);
    SurferDialog d(s);
    SurferSelectDialog sel(s);
    EXPECT_EQ(sel.windowTitle(), "Select measurements");
    EXPECT_EQ(Child<QLineEdit>(sel, "EditDepth")->text(), "0");
    sel.Load(in);
    // The station takes its first number from the loaded file and the X set here. Adding it copies
    // X into EditRightX and the file base into column 2.
    sel.SetX(4);
    const SurferStation st = sel.Station();
    EXPECT_EQ(st.FirstNo, 1);
    EXPECT_EQ(st.X, 4);
    d.AddStation(st);
    EXPECT_EQ(Child<QLineEdit>(d, "EditRightX")->text(), "4");
    EXPECT_EQ(Child<QTreeWidget>(d, "lbStations")->topLevelItem(0)->text(2), "cast");
    prompter.saveName = dir / "sec.DAT";
    // One save name yields three files, with the extensions .DAT, .BLN and .DRF.
    d.accept();
    EXPECT_TRUE(FileExists(dir / "sec.DAT"));
    EXPECT_TRUE(FileExists(dir / "sec.BLN"));
    EXPECT_TRUE(FileExists(dir / "sec.DRF"));
    EXPECT_FALSE(s.Store.Loaded);  // the program's open file was left alone
}

}  // namespace
}  // namespace vx
