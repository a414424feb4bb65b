// "Change standard depth sections": the three sections of the sectioned standard
// depth table, each a start depth and an increment; section 1 starts at the
// surface and is always on, section 3 can be on only with section 2.
#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "data/AppSettings.h"
#include "data/Interfaces.h"
#include "data/SettingsStore.h"

class QCheckBox;
class QLineEdit;

namespace vx {

enum class SectionField { Start, Increment };

// What a field holds once the user leaves it: nothing when the text is no
// number; else at least 0.1, a start at least 1, rounded as shown (an
// increment to 1 decimal, a start to a whole number).
std::optional<double> SectionFieldValue(const QString& text, SectionField kind);
QString SectionFieldText(double value, SectionField kind);

class SectionsDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Change standard depth sections";
    static constexpr const char* kInvalidData = "Invalid data.";
    static constexpr const char* kInvalidIncrement = "Invalid data in increment field.";
    static constexpr const char* kInvalidDepth = "Invalid data in depth field.";

    SectionsDialog(const std::array<DepthSection, 3>& sections, Prompter& ui,
                       QWidget* parent = nullptr);

    // Converts the fields in order; the first that is no number is reported
    // and focused, and the dialog stays open.
    void accept() override;
    // Valid after OK.
    const std::array<DepthSection, 3>& Sections() const { return sections_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The editable fields in the order OK reads them.
    enum Field { Increment1, Start2, Increment2, Start3, Increment3, FieldCount };
    static SectionField KindOf(int field);
    void Left(int field);
    void ReportPending();
    void Report(int field, const char* message);

    Prompter& ui_;
    std::array<QLineEdit*, FieldCount> edits_{};
    QCheckBox* enabled2_;
    QCheckBox* enabled3_;
    QWidget* cancel_ = nullptr;
    int pending_ = -1;  // a field left with no number, not yet reported
    bool reporting_ = false;
    std::array<DepthSection, 3> sections_;
};

// Shows the sections; OK takes them into `values` and stores them. True on
// OK (the caller computes the range statistics again).
bool RunSectionsDialog(QWidget* parent, AppSettings& values, SettingsStore& store, Prompter& ui);

}  // namespace vx
