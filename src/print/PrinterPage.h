// The printer side of a printout: the device's orientation and printable
// area, the font measured at the printer's resolution, and the page header
// drawn the same way on every page.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <string>
#include <vector>

#include "print/PageGeometry.h"
#include "print/PageHeader.h"
#include "print/TextMeasure.h"

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace vx {

inline constexpr const char* kTableDocument = "VX800 Table";
inline constexpr const char* kGraphDocument = "VX800 TChart graph";
inline constexpr const char* kListDocument = "VX800 List";
inline constexpr const char* kMultigraphDocument = "VX800 Multigraph";

// Turns the page and sets its margins to the printer's non-printable
// strips, so that the painter's origin is the printable area's corner and
// the printout's own margins are drawn inside it.
void PreparePage(QPagedPaintDevice& device, bool landscape);
// The printer's resolution, printable area and strips as now set.
PrinterMeasures MeasuresOf(const QPagedPaintDevice& device);
// The document name a print queue or PDF shows.
void SetDocumentTitle(QPagedPaintDevice& device, const QString& title);

// The printer font measured at the device's resolution.
class QtTextMeasure : public TextMeasure {
  public:
    explicit QtTextMeasure(const QPaintDevice& device, int points = kHeaderPoints);
    void SetPointSize(int points) override;
    int PointSize() const override { return font_.pointSize(); }
    int Width(std::string_view text) const override;
    int RowHeight() const override;
    int Ascent() const;
    const QFont& Font() const { return font_; }

  private:
    const QPaintDevice& device_;
    QFont font_;
    // Kept for the size set: a page measures every cell.
    QFontMetrics metrics_;
};

QString FromUtf8(const std::string& text);

// Header texts at the top of the printable rectangle, in the header font.
void DrawPageHeader(QPainter& p, const PageHeaderLayout& h, const PrintRect& area,
                    QtTextMeasure& measure);

}  // namespace vx
