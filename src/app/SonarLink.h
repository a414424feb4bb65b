// The desktop program's sonar output and GPS input: the instrument page's
// "S&onar" button and GPS panel, the live relay of terminal lines and live
// download records to the auxiliary port, and the GPS positions from the
// auxiliary port or UDP that fill the panel, the multigraph and downloads.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "app/AppContext.h"
#include "link/CommParams.h"
#include "link/GpsLink.h"
#include "link/SonarOutput.h"

class QPushButton;

namespace vx {

class GpsPanel;
class InstrumentPage;

class SonarLink : public QObject {
    Q_OBJECT
  public:
    // Puts the button and the panel on the page and hooks into the receive
    // pump (after whatever is hooked there already) and the download dialog.
    SonarLink(AppContext& app, InstrumentPage& page, QObject* parent = nullptr);
    ~SonarLink() override;

    // The stored settings taken: sentence format, GPS sentence, the UDP
    // listener, the button shown when the auxiliary port is set.
    void ApplySettings();
    // After the communication parameters' OK: the output off and the button
    // hidden when the auxiliary port became disabled, the GPS buffer
    // emptied, the UDP listener started again when its settings changed.
    void AfterCommSetup(const CommChanges& changes, bool auxSet);
    // The GPS display ("GPS position") shows the panel; the auxiliary port
    // is read for GPS sentences while it shows.
    void SetPanelShown(bool shown);
    // Where each position goes besides the panel (an open multigraph).
    std::function<void(double lat, double lon)> PositionChanged;

    // The "S&onar" button: on only when the auxiliary port is set, and
    // switching it on opens the port.
    void SetOutputOn(bool on);
    bool OutputOn() const { return output_.On; }

    QPushButton* Button() const { return button_; }
    GpsPanel* Panel() const { return panel_; }
    SonarOutput& Output() { return output_; }
    GpsLink& Gps() { return gps_; }
    // The last position the GPS gave, if any.
    const std::optional<GpsFix>& LastFix() const { return lastFix_; }

  private:
    void Fix(const GpsFix& fix);
    void LiveRecord(int index);
    SonarContext Context() const;
    bool AuxSet() const { return app_.Values.AuxPort != 0; }
    void StartUdp();

    AppContext& app_;
    InstrumentPage& page_;
    SonarOutput output_;
    GpsLink gps_;
    QPushButton* button_;
    GpsPanel* panel_;
    int udpPort_ = -1;  // the port listened on, -1: none
    std::optional<GpsFix> lastFix_;
};

}  // namespace vx
