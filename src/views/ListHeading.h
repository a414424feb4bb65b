// The heading bar over the list (and later the tables): one centred
// section per column. The section edges are also where the painters put
// the right ends of their values.
#pragma once

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "data/ChannelCatalogue.h"

namespace vx {

// Each section is as wide as the larger of its heading followed by three
// blanks and its width in characters of "0" plus one pixel each.
std::vector<int> ListSectionWidths(const std::vector<Column>& columns, const QFontMetrics& fm);

class ListHeading : public QWidget {
  public:
    explicit ListHeading(QWidget* parent = nullptr);

    void SetSections(const QStringList& headings, const std::vector<int>& widths);
    const QStringList& Headings() const { return headings_; }
    // Right edge of section c (x in this widget and in the rows below).
    int SectionRight(int c) const { return rights_[c]; }
    int SectionCount() const { return static_cast<int>(rights_.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QStringList headings_;
    std::vector<int> rights_;
};

}  // namespace vx
