// File > Export > "NetCDF (CF)..." and "ODV spreadsheet..." through the
// open-data dialog (offscreen): the offset from UTC of a local clock and a
// position for the series without one reach the file and the offset is
// remembered; the ODV export proposes a name of its own.
#include <gtest/gtest.h>
#include <netcdf.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <ctime>
#include <functional>
#include <map>

#include "app/MainWindow.h"
#include "app/dialogs/DialogDriver.h"
#include "data/FileNames.h"
#include "opendata/ExportChoices.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Answers the open-data dialog with `act` each time it shows; any other
// dialog (the series selection after an open) with OK.
class Dialogs {
  public:
    Dialogs() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            if (d->objectName() != QStringLiteral("OpenDataExportDialog")) {
                d->accept();
                return;
            }
            ++shown;
            if (act)
                act(*d);
            else
                d->reject();
        });
        timer_.start(10);
    }
    std::function<void(QDialog&)> act;
    int shown = 0;

  private:
    QTimer timer_;
};

void Type(QDialog& d, const char* field, const char* text) {
    if (QLineEdit* e = test::Child<QLineEdit>(d, field))
        e->setText(QString::fromLatin1(text));
}

double EpochSeconds(const DateBytes& d) {
    std::tm tm{};
    tm.tm_year = 100 + d.Year;
    tm.tm_mon = d.Month - 1;
    tm.tm_mday = d.Day;
    tm.tm_hour = d.Hour;
    tm.tm_min = d.Minute;
    tm.tm_sec = d.Second;
    return static_cast<double>(timegm(&tm));
}

std::vector<double> Doubles(int id, const char* name, std::size_t n) {
    int v = -1;
    std::vector<double> out(n, -1);
    if (nc_inq_varid(id, name, &v) == NC_NOERR)
        nc_get_var_double(id, v, out.data());
    return out;
}

TEST(MainOpenData, TheDialogsOffsetAndPositionReachTheFileAndTheOffsetIsRemembered) {
    test::TempDir dir;
    AppOptions options;
    options.SettingsPath = dir / "VxInstr.conf";
    options.MachineSettingsPath = dir / "machine.conf";
    test::RecordingPrompter prompter;
    Dialogs dialogs;
    auto app = std::make_unique<AppContext>(options);
    app->S.SetPrompter(prompter);
    auto window = std::make_unique<MainWindow>(*app);

    sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = 10;
    ASSERT_TRUE(sim::WriteSampleFileSet(dir / "CAST", spec));
    ASSERT_TRUE(window->OpenFile(QString::fromStdString(dir / "CAST")));
    // The sample's series keep local time (no time-zone marker); series 2
    // has no position.
    app->S.Store.Ref(2).StartLat = app->S.Store.Ref(2).StartLon = kMissing;

    // An offset out of range is refused with the dialog still open; then
    // two hours ahead of UTC and a position.
    dialogs.act = [&](QDialog& d) {
        if (dialogs.shown == 1) {
            Type(d, "edUtcOffset", "+25");
            test::ClickOk(d);
            EXPECT_TRUE(d.isVisible());
            return;
        }
        Type(d, "edUtcOffset", "+2");
        Type(d, "edLat", "33.9 S");
        Type(d, "edLon", "18.42");
        test::ClickOk(d);
    };
    prompter.saveName = dir / "casts";
    window->Action(QStringLiteral("mnuExportNetcdf"))->trigger();
    EXPECT_EQ(dialogs.shown, 2);
    EXPECT_NE(std::find(prompter.said.begin(), prompter.said.end(),
                        std::string("error:") + kInvalidUtcOffset),
              prompter.said.end());

    int id = -1;
    ASSERT_EQ(nc_open((dir / "casts.nc").c_str(), NC_NOWRITE, &id), NC_NOERR);
    const sim::SampleData d = sim::SynthesizeCasts(spec);
    const std::vector<double> time = Doubles(id, "time", 2), lat = Doubles(id, "lat", 2);
    nc_close(id);
    EXPECT_DOUBLE_EQ(time[0], EpochSeconds(d.records[0].Date) - 7200);
    EXPECT_DOUBLE_EQ(time[1], EpochSeconds(d.records[10].Date) - 7200);
    EXPECT_EQ(lat, (std::vector<double>{d.series[0].StartLat, -33.9}));

    // Remembered for the next export and the next start; the position is not.
    {
        FileSettingsStore stored(options.SettingsPath);
        EXPECT_EQ(stored.ReadString("Settings", "OpenDataUtcOffset", "?"), "+02:00");
    }
    QString offset, position;
    dialogs.act = [&](QDialog& dlg) {
        offset = test::Child<QLineEdit>(dlg, "edUtcOffset")->text();
        position = test::Child<QLineEdit>(dlg, "edLat")->text();
        test::ClickOk(dlg);
    };
    prompter.saveName = dir / "casts_odv.txt";
    window->Action(QStringLiteral("mnuExportOdv"))->trigger();
    EXPECT_EQ(offset, QStringLiteral("+02:00"));
    EXPECT_EQ(position, QString());
    // Not CAST.txt, which the list export proposes.
    EXPECT_EQ(prompter.lastInitialPath, dir / "CAST_odv.txt");
    EXPECT_NE(test::ReadBytes(dir / "casts_odv.txt").find("//No known position for stations 2"),
              std::string::npos);

    // Cancel writes nothing.
    dialogs.act = nullptr;
    prompter.saveName = dir / "never";
    window->Action(QStringLiteral("mnuExportNetcdf"))->trigger();
    EXPECT_FALSE(FileExists(dir / "never.nc"));
}

}  // namespace
}  // namespace vx
