// The main window's sound-velocity profile exports: File > Export >
// "S&onar file" and "L&ybin file (Bathy data.xml)".
#include <QAction>

#include "app/MainWindow.h"
#include "app/SonarLink.h"
#include "app/UtcOffsetMemory.h"
#include "app/dialogs/AsvpExportDialog.h"
#include "app/dialogs/FileCommentDialog.h"
#include "app/dialogs/ObserverDialog.h"
#include "data/FileNames.h"
#include "export/LybinExport.h"
#include "export/ProfileFile.h"
#include "export/ProfileFormats.h"
#include "export/ProfilePlan.h"
#include "link/AuxProfileSend.h"

namespace vx {

namespace {

// Shown when no file is loaded, before any dialog.
constexpr const char* kNoSoundVelocity = "No sound velocity data in file!";

// Asks before an existing file is replaced; true to go on.
bool MayWrite(Session& s, const std::string& file) {
    return !FileExists(file) ||
           s.Ui().AskYesNo(file + "\rThis file already exists.\rDo you want to replace it?",
                           BoxKind::Warning, true);
}

}  // namespace

// The chooser picks the format, the target (file or auxiliary port) and the offset, and previews a
// plan. Then a file name is asked for, the options are built, and ASVP formats add their header
// dialog. The pieces are then sent or written.
void MainWindow::CmdExportProfile() {
    Session& s = app_.S;
    if (!s.Store.Loaded) {
        s.Ui().Error(kNoSoundVelocity);
        return;
    }
    InstrumentPort& aux = app_.AuxComm;
    FileCommentDialog::Link link;
    // The dialog is told whether the auxiliary port can be used, whether it sends over the
    // network, and the address to show.
    link.Usable = AuxUsable(aux);
    link.Network = aux.SendUDP() || aux.UseIP();
    link.Address = QString::fromStdString(aux.IPaddress());
    FileCommentDialog chooser(app_.Values.SonarBlockFormat, s.Sel.UpCast, link, this);
    // One clock, one offset: the one the open-data exports remember.
    if (const std::string offset = RememberedUtcOffset(app_); !offset.empty())
        chooser.SetUtcOffset(QString::fromStdString(offset));
    std::optional<GeoPosition> gps;
    // The sonar link's last fix, when there is one, serves as the GPS position for both the plan
    // and the ASVP header.
    if (sonar_ && sonar_->LastFix())
        gps = GeoPosition{sonar_->LastFix()->Lat(), sonar_->LastFix()->Lon()};
    // The ASVP header dialog asks for a position the series and the GPS lack.
    chooser.SetPlanSource([this, &s, gps](const FileCommentDialog::PlanChoices& c) {
        // The plan is rebuilt from the dialog's current choices each time the dialog asks for one;
        // a position is asked for only in ASVP formats.
        PlanRequest r;
        r.Format = c.Format;
        r.Content = c.Content;
        r.Thin = c.Thin;
        r.UtcOffsetMinutes = c.UtcOffsetMinutes;
        r.GpsFix = gps;
        r.PositionAsked = IsAsvpFormat(c.Format);
        return PlanProfile(s, app_.Catalogue, r);
    });
    // Cancelling or choosing no target ends the export with nothing saved.
    if (chooser.exec() != QDialog::Accepted || chooser.Chosen() == FileCommentDialog::Target::None)
        return;
    const int format = chooser.Format();
    // The format and the offset are stored before the file name is asked for, so they are
    // remembered even if the user cancels later.
    app_.Values.SonarBlockFormat = format;
    app_.Settings->WriteInteger("Settings", "SonarBlockFormat", format);
    const std::optional<int> offset = chooser.UtcOffsetMinutes();
    RememberUtcOffset(app_, offset);
    app_.Settings->Flush();

    std::string file;
    if (chooser.Chosen() == FileCommentDialog::Target::File) {
        const ProfileFormatInfo info = ProfileFormatOf(format);
        const std::optional<std::string> chosen =
            s.Ui().AskSaveFileName(info.Title, info.Filter, s.Store.FileBase);
        if (!chosen || chosen->empty())
            return;
        file = WithDefaultExtension(*chosen, info.Extension);
        if (!MayWrite(s, file))
            return;
    }

    ProfileOptions o;
    o.Format = format;
    o.VxHeading = app_.Values.VxHeading;
    o.Averages = viewState_.AverageLine;
    o.Sentence.LocalNow = app_.Clock.Now();
    o.Sentence.UtcNow = sonar_->Output().Context().UtcNow;
    o.Sentence.SourceId = app_.Values.SonarSourceId;
    o.Sentence.DestId = app_.Values.SonarDestId;
    // No offset counts as 0 minutes.
    o.UtcOffsetMinutes = offset.value_or(0);
    const ProfilePlan& plan = chooser.Plan();
    // ASVP formats take their header from a dialog preset from the series, the local time and the
    // GPS fix, and cancelling it ends the export; other formats take the position from the plan.
    if (IsAsvpFormat(format)) {
        AsvpExportDialog header(AsvpFormFor(s, o.Sentence.LocalNow, gps), s.Ui(), this);
        if (header.exec() != QDialog::Accepted || !header.Header())
            return;
        o.Asvp = *header.Header();
    } else {
        ApplyPlanPosition(plan, o);
    }
    // What the preview showed goes out.
    const std::vector<std::string> pieces = ProfileOutput(s, app_.Catalogue, o, plan.Sent);

    // Sending to the port returns here, and file stays empty; only the file target reaches the
    // write below.
    if (chooser.Chosen() == FileCommentDialog::Target::CommPort) {
        // Every format but the Kongsberg datagram ends with an empty line.
        const AuxSendResult r =
            SendProfileOnAux(aux, app_.InstComm, pieces, format != profile::S01Block);
        if (!r.Ok)
            s.Ui().Error(r.Error);
        return;
    }
    // The pieces are joined and written as one file.
    if (const FileResult r = WriteExportFile(file, Concatenated(pieces)); !r)
        s.Ui().Error(r.error);
}

// The order is a validity check, the file name, the replace question and then the observer header;
// cancelling at any step writes nothing, even after the replace was confirmed.
void MainWindow::CmdExportLybin() {
    Session& s = app_.S;
    if (!LybinAvailable(s)) {
        s.Ui().Error(kLybinNotValid);
        return;
    }
    const std::optional<std::string> chosen =
        s.Ui().AskSaveFileName(kLybinTitle, kLybinFilter, s.Store.FileBase);
    if (!chosen || chosen->empty())
        return;
    const std::string file = LybinFileName(*chosen);
    if (!MayWrite(s, file))
        return;
    ObserverDialog header(LybinHeaderFor(s), this);
    if (header.exec() != QDialog::Accepted)
        return;
    // The text is stamped with the application clock's local time.
    if (const FileResult r = WriteExportFile(file, LybinText(s, header.Header(), app_.Clock.Now()));
        !r)
        s.Ui().Error(r.error);
}

}  // namespace vx
