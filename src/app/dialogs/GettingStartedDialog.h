// "Getting started": a short page inside the program with the first things a
// new user does (open a file, read an instrument, look at the graphs,
// export) and where the settings and the files are kept.
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace vx {

// The places the page names, as they are on this machine.
struct GettingStartedPlaces {
    QString SettingsFile;
    QString MeasurementFolder;
    // The demo instrument's device; empty when there is none.
    QString DemoDevice;
};

// The page as Qt rich text.
QString GettingStartedText(const GettingStartedPlaces& places);

class GettingStartedDialog final : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Getting started";

    explicit GettingStartedDialog(QWidget* parent = nullptr);
    // Shows the page for these places.
    void SetPlaces(const GettingStartedPlaces& places);
    QTextBrowser* Text() const { return text_; }

  private:
    QTextBrowser* text_;
};

}  // namespace vx
