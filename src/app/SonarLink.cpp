/*
 * Builds the instrument page's Sonar button and GPS panel and wires the SonarOutput callbacks for
 * context, depth and whether a live download already relays records. The dialogue hooks are
 * chained so that each terminal line reaches output_ and each pump tick polls the GPS. GPS fixes
 * go to the panel and to PositionChanged. Live download records with sound velocity are sent by
 * LiveRecord. Stored settings reach the output, the GPS sentence, the UDP listener and the panel
 * through ApplySettings, which AfterCommSetup also calls.
 */
#include "app/SonarLink.h"

#include <QCheckBox>
#include <QPushButton>
#include <ctime>

#include "app/instrument/GpsPanel.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "data/ChannelFlags.h"
#include "seawater/SeriesEquations.h"

namespace vx {

namespace {

TDateTime UtcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // A leap second (tm_sec 60) is clamped to 59; if encoding still fails, 0 is returned.
    return EncodeDateTime({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                           std::min(tm.tm_sec, 59), 0})
        .value_or(0.0);
}

}  // namespace

SonarLink::SonarLink(AppContext& app, InstrumentPage& page, QObject* parent)
    : QObject(parent),
      app_(app),
      page_(page),
      output_(app.AuxComm, app.InstComm),
      gps_(&app.AuxComm) {
    button_ = new QPushButton(tr("S&onar"));
    button_->setObjectName(QStringLiteral("btnSonar"));
    button_->setCheckable(true);
    page.AddButton(button_);
    connect(button_, &QPushButton::clicked, this, [this](bool on) { SetOutputOn(on); });

    panel_ = new GpsPanel;
    panel_->SaveWithData()->setChecked(app.Values.SaveGps);
    page.AddSidePanel(panel_);
    connect(panel_, &GpsPanel::saveToggled, this, [this](bool on) { app_.Values.SaveGps = on; });

    output_.Context = [this] { return Context(); };
    output_.Depth = [this](double S, double T, double P) {
        return DepthOrPressure(app_.S, S, T, P);
    };
    InstrumentDownloadDialog* dlg = page.DownloadDialog();
    // A live download sends its records itself when they carry sound velocity.
    output_.RecordsRelayed = [dlg] {
        return dlg->Running() && dlg->Engine().Live() &&
               (dlg->Engine().TypeFlags() & ch::SoundVel) != 0;
    };
    connect(dlg, &InstrumentDownloadDialog::liveRecord, this,
            [this](int index) { LiveRecord(index); });
    dlg->GpsSource = [this] { return panel_->Position(); };
    gps_.OnFix = [this](const GpsFix& f) { Fix(f); };

    DialogueHooks& hooks = app.Dialogue.Hooks;
    // Each hook captures the one installed before it and calls it first, so hooks added by several
    // owners all still run.
    hooks.Line = [this, previous = hooks.Line](const std::string& line) {
        if (previous)
            previous(line);
        output_.OutputLine(line);
    };
    hooks.PumpTasks = [this, previous = hooks.PumpTasks] {
        if (previous)
            previous();
        gps_.Poll();
    };
    ApplySettings();
}

SonarLink::~SonarLink() = default;

SonarContext SonarLink::Context() const {
    SonarContext c;
    c.LocalNow = app_.Clock.Now();
    c.UtcNow = UtcNow();
    c.SourceId = app_.Values.SonarSourceId;
    c.DestId = app_.Values.SonarDestId;
    // "Save with downloaded data" puts the position into the S01 sentence too.
    if (app_.S.Settings.GpsDisplay && panel_->SaveWithData()->isChecked())
        if (const std::optional<LatLon> p = panel_->Position())
            c.Position = GeoPosition{p->Lat, p->Lon};
    return c;
}

void SonarLink::ApplySettings() {
    const AppSettings& v = app_.Values;
    // A stored format outside the valid range leaves the current one in place.
    if (v.SonarLineFormat >= 0 && v.SonarLineFormat < kSonarFormatCount)
        output_.Format = v.SonarLineFormat;
    gps_.SetSentence(v.GpsStringHeader);
    button_->setVisible(AuxSet());
    if (!AuxSet())
        SetOutputOn(false);
    StartUdp();
    SetPanelShown(app_.S.Settings.GpsDisplay);
}

void SonarLink::StartUdp() {
    const AppSettings& v = app_.Values;
    // -1 stands for no listener. Nothing is restarted when the wanted port equals the current one
    // and either none is wanted or the listener is running. A listener that failed to start leaves
    // UdpOn() false and is tried again on the next call.
    const int wanted = v.GpsUdpOn ? v.GpsUdpPort : -1;
    if (wanted == udpPort_ && (wanted < 0 || gps_.UdpOn()))
        return;
    gps_.StopUdp();
    udpPort_ = wanted;
    if (wanted >= 0 && !gps_.StartUdp(wanted))
        app_.S.Log().Line("GPS input: " + gps_.UdpError());
}

void SonarLink::AfterCommSetup(const CommChanges& changes, bool auxSet) {
    gps_.ClearBuffer();
    if (!auxSet)
        SetOutputOn(false);
    if (changes.GpsUdpChanged)
        udpPort_ = -2;  // listen again on the new port
    ApplySettings();
}

void SonarLink::SetPanelShown(bool shown) {
    panel_->setVisible(shown);
    gps_.ReadAux = shown;
}

void SonarLink::SetOutputOn(bool on) {
    // The output can only be on with an auxiliary port set; the button is set from the result, so
    // a click without a port leaves it unchecked.
    output_.On = on && AuxSet();
    if (output_.On && !app_.AuxComm.IsOpen())
        app_.AuxComm.Open();
    button_->setChecked(output_.On);
}

void SonarLink::Fix(const GpsFix& fix) {
    lastFix_ = fix;
    panel_->SetFix(fix);
    if (PositionChanged)
        PositionChanged(fix.Lat(), fix.Lon());
}

void SonarLink::LiveRecord(int index) {
    if (!output_.On || index < 0 || index >= app_.S.Store.Count())
        return;
    InstrumentDownloadDialog* dlg = page_.DownloadDialog();
    // Downloads whose type carries no sound velocity send nothing.
    if ((dlg->Engine().TypeFlags() & ch::SoundVel) == 0)
        return;
    const MeasRecord& r = app_.S.Store.RecordAt(index);
    SonarValues v;
    v.SoundVel = r.SoundVel;
    // Depth comes from MeasurementDepth for this index, not from the record's own fields.
    v.Depth = MeasurementDepth(app_.S, index);
    v.Temperature = r.Temperature;
    v.Conductivity = r.Conductivity;
    v.Salinity = r.Salinity;
    output_.OutputRecord(v);
}

}  // namespace vx
