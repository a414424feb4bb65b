// The end-position page of a live log with GPS: the position where the
// recording ended, prefilled from the GPS panel.
#pragma once

#include <QWidget>
#include <optional>

#include "data/Interfaces.h"
#include "link/DownloadUi.h"

class QPushButton;

namespace vx {

class PositionFields;

class EndPositionPage : public QWidget {
    Q_OBJECT
  public:
    explicit EndPositionPage(QWidget* parent = nullptr);

    void Load(LatLon proposed);
    // The position entered, or nothing after telling the user which field
    // is wrong.
    std::optional<LatLon> Read(Prompter& prompter) const;

    QPushButton* OkButton() const { return btnOk_; }
    QPushButton* CancelButton() const { return btnCancel_; }

  signals:
    void okClicked();
    void cancelClicked();

  private:
    PositionFields *lat_, *lon_;
    QPushButton *btnOk_, *btnCancel_;
};

// The messages of a position that does not read.
inline constexpr const char* kLatitudeError =
    "Error in latitude field. Use ## deg and ##.### decimal minutes.";
inline constexpr const char* kLongitudeError =
    "Error in longitude field. Use ### deg and ##.### decimal minutes.";

}  // namespace vx
