// The instrument terminal echoed to paper: the text is printed as it comes
// from the instrument, line by line in a fixed-pitch font, with a new page
// whenever one is full. The job is one document from Begin to End, so a
// printer prints it (or a PDF file is complete) when the echo is turned off.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>
#include <string_view>

#include "print/PageGeometry.h"

class QPagedPaintDevice;

namespace vx {

inline constexpr const char* kTerminalDocument = "VX800 Terminal";
inline constexpr int kEchoPoints = 10;

class EchoPrinter {
  public:
    // The device is turned and titled by the caller and outlives the echo.
    EchoPrinter(QPagedPaintDevice& device, const PageMargins& margins);
    ~EchoPrinter();
    EchoPrinter(const EchoPrinter&) = delete;
    EchoPrinter& operator=(const EchoPrinter&) = delete;

    // False when the printer cannot be started.
    bool Begin();
    // Text of the terminal: "\n" ends a line, "\r" is dropped, every other
    // character is printed; a line wider than the page goes on in the next row.
    void Write(std::string_view text);
    // Prints what is left of the current line and ends the job; the pages printed.
    int End();
    bool Active() const { return painter_.isActive(); }
    // Characters in one printed row.
    int Columns() const { return columns_; }

  private:
    void PrintRow(const QString& row);

    QPagedPaintDevice& device_;
    PageMargins margins_;
    QPainter painter_;
    QFont font_;
    PrintRect area_;
    int rowHeight_ = 1;
    int ascent_ = 0;
    int columns_ = 1;
    int y_ = 0;
    int pages_ = 0;
    QString line_;
};

}  // namespace vx
