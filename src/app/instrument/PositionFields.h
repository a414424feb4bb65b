// One coordinate as the user types it: degrees, decimal minutes and the
// hemisphere letter, as the live entry page and the end-position page ask.
#pragma once

#include <QWidget>
#include <string>

class QLineEdit;

namespace vx {

class PositionFields : public QWidget {
    Q_OBJECT
  public:
    // `latitude`: N/S and +-90, else E/W and +-180. Object names of the edits
    // start with `name` ("edtLat" -> "edtLatDeg", "edtLatMin", "edtLatHem").
    PositionFields(bool latitude, const QString& name, QWidget* parent = nullptr);

    // Fills the fields from a value; an invalid one (-999) empties them.
    void SetValue(double value);
    void Clear();
    std::string Degrees() const;
    std::string Minutes() const;
    std::string Hemisphere() const;
    // The value as the download reads it: -999 when out of range or unreadable.
    double Value() const;
    bool Latitude() const { return latitude_; }

  private:
    bool latitude_;
    QLineEdit* deg_;
    QLineEdit* min_;
    QLineEdit* hem_;
};

}  // namespace vx
