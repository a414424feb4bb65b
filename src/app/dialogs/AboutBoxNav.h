// "About": the product name, its version and the date it was built.
#pragma once

#include <QDialog>

namespace vx {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "About";

    explicit AboutDialog(QWidget* parent = nullptr);
    // "Version: " + version + ". Build date: " + date.
    static QString VersionText();
};

void RunAboutBox(QWidget* parent);

}  // namespace vx
