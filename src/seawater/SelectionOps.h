// Choosing the selection (a series and a run of its measurements), the
// statistics over it, and the models of the two dialogs that edit the
// selection and the series start times.
#pragma once

#include <string>
#include <vector>

#include "data/FileSet.h"
#include "data/Session.h"

namespace vx {

// Selects all of series k, leaving out the measurements shallower than the
// mask depth at either end when masking is on.
void SelectWholeSeries(Session& s, int k);
// Sets the selection as the selection dialog's OK does.
void ApplySelection(Session& s, int series, int firstNo, int count, bool upCast);
// Minimum, maximum and sum of every quantity of the file over the selection.
void ComputeSelectionStats(Session& s);

// One line of the series lists: "Ser", "First", "Last", "Count" right-aligned
// (each followed by character 11), then "Date" (followed by a tab) and "Time".
std::string SeriesListLine(const Session& s, const RefLine& line, int k, int nextRecordPos);
// Measurements in series k (from the record positions of the lines).
int SeriesCount(const Session& s, int k);

// The selection dialog ("Select first and last measurement") without its widgets.
class SeriesSelectionModel {
  public:
    explicit SeriesSelectionModel(Session& s);

    // Opens the dialog; false when there is nothing to choose from (no
    // series lines: the selection is set to its empty default).
    bool Open();
    std::vector<std::string> Lines() const;
    std::string MaskCaption() const;

    int Series() const { return series_; }
    int First() const { return first_; }
    int Last() const { return last_; }
    int Count() const { return count_; }
    bool UpCast() const { return upCast_; }
    bool Mask() const { return s_.Sel.MaskShallow; }
    // Limits of the three fields for the shown series.
    int MinNo() const { return minNo_; }
    int MaxNo() const { return maxNo_; }

    void ChooseSeries(int k);
    // Editing a field; the others follow. Leaving a field clamps it.
    void EditFirst(int v);
    void EditLast(int v);
    void EditCount(int v);
    void LeaveFields();
    void SetUpCast(bool on) { upCast_ = on; }
    // Stores the mask choice at once and reselects the series.
    void SetMask(bool on);
    void Ok();

  private:
    void LoadFromSelection();
    Session& s_;
    int series_ = 1, first_ = 0, last_ = 0, count_ = 1, minNo_ = 0, maxNo_ = 0;
    bool upCast_ = false;
};

// The "Edit starting time" dialog without its widgets: works on a copy of
// the series lines until OK.
class StartTimeModel {
  public:
    explicit StartTimeModel(Session& s);
    std::vector<std::string> Lines() const;

    struct Fields {
        int Year = 0, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;  // Year: two digits
    };
    int Chosen() const { return chosen_; }
    const Fields& Shown() const { return fields_; }
    // Choosing another line first stores the fields into the copy.
    void ChooseLine(int k);
    // Month and year limit the day to the length of that month.
    void SetFields(const Fields& f);
    int MaxDay() const;
    // Copies the lines back, retimes every record, writes the series lines
    // and saves the set.
    FileResult Ok();

  private:
    void Store();
    Session& s_;
    std::vector<RefLine> lines_;  // index 0 unused
    int chosen_ = 1;
    Fields fields_;
};

}  // namespace vx
