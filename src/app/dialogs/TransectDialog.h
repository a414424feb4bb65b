// "Section along a transect": the series to draw, picked in order along the
// track from the open set and from sets added by the file dialog or by
// dropping files; the channel, levels, colour map and bin size. OK reads
// the casts and plans the section; what cannot be drawn (a series without
// a position among them) is said and the dialog stays open.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "graphs/SectionPlan.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

namespace vx {

class TransectDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Section along a transect";

    // The open set's series are offered from the start (none when no set
    // is open), and picked in their order when two or more have a position.
    explicit TransectDialog(const Session& like, QWidget* parent = nullptr);

    // Offers the series of the set `base`; false after a message when it
    // cannot be opened.
    bool AddSet(const std::string& base);
    void AddSetFromDialog();
    // Moves the offered rows selected (or `row`) to the end of the section.
    void PickSelected();
    void Pick(int row);
    void RemovePicked();
    void MovePicked(int by);

    std::vector<SectionSeries> Picked() const;
    void SetLevelsText(const QString& text);
    void SetChannel(SectionChannel c);
    const SectionPlan& Plan() const { return plan_; }
    QListWidget* Offered() const { return offered_; }
    QListWidget* Section() const { return picked_; }

    void accept() override;

  protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    const Session& like_;
    std::vector<SectionChoice> offeredChoices_;
    std::vector<SectionChoice> pickedChoices_;
    QListWidget* offered_;
    QListWidget* picked_;
    QComboBox* channel_;
    QLineEdit* levels_;
    QComboBox* colours_;
    QDoubleSpinBox* bin_;
    SectionPlan plan_;
};

}  // namespace vx
