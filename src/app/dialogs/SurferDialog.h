// "Iso line data for SURFER": the stations of a section, each one cast of a
// measurement file chosen with "Select measurements", the borders of the
// blanking polygons, and OK writing the .DAT, .DRF and .BLN files.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "export/SurferExport.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;

namespace vx {

// "Select measurements": one station. Its file is opened in a session of
// its own, so the program's open file stays as it is.
class SurferSelectDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Select measurements";

    SurferSelectDialog(const Session& like, QWidget* parent = nullptr);
    ~SurferSelectDialog() override;
    // Shows `st` (its file reloaded and its range selected) for editing.
    void Show(const SurferStation& st);
    void SetX(int x);
    SurferStation Station() const;
    bool Loaded() const;

    // The buttons, also for tests.
    void Load(const std::string& base);
    void LoadFromDialog();
    void Select();
    void accept() override;

  private:
    void ShowRange();

    const Session& like_;
    std::unique_ptr<Session> s_;
    QLineEdit* file_;
    QLineEdit* first_;
    QLineEdit* last_;
    QLineEdit* depth_;
    QCheckBox* auto_;
    QLineEdit* x_;
};

class SurferDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Iso line data for SURFER";

    explicit SurferDialog(Session& s, QWidget* parent = nullptr);

    void AddStation(const SurferStation& st);
    void EditStation(int row);
    const std::vector<SurferStation>& Stations() const { return stations_; }
    SurferBorders Borders() const;
    // Asks for the output name and writes the three files.
    void accept() override;

  private:
    void ShowRow(int row);
    void Add();

    Session& s_;
    std::vector<SurferStation> stations_;
    QTreeWidget* list_;
    QLineEdit *leftX_, *leftDepth_, *rightX_, *rightDepth_;
};

// Util > Iso-line data for SURFER.
void RunSurferDialog(QWidget* parent, Session& s);

}  // namespace vx
