/*
 * Builds the Compare page. Each read button calls the supplied read function and stores the
 * returned levels as the reference or the calibrated list. It then retitles that column with the
 * instrument heading and rebuilds every row from both lists. Stop only calls the given stop
 * function, and SetReading is called from outside to swap which buttons are enabled while a
 * readout runs.
 */
#include "app/instrument/CalibrationComparePage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/instrument/CalWidgets.h"
#include "calibration/CompareTable.h"

namespace vx {

CalibrationComparePage::CalibrationComparePage(ReadFn read, std::function<void()> stop, QWidget* parent)
    : QWidget(parent), read_(std::move(read)) {
    setObjectName(QStringLiteral("tsCompare"));
    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("sgCompare"));
    grid_->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Inst: "), QStringLiteral("Inst: "), QStringLiteral("Diff")});
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->horizontalHeader()->setStretchLastSection(true);
    btnRef_ = CalButton(this, "btnCmpRef", QStringLiteral("Read ref inst C"));
    btnCal_ = CalButton(this, "btnCmpCal", QStringLiteral("Read calibrated inst C"));
    btnStop_ = CalButton(this, "btnStop2", QStringLiteral("Stop"));
    btnStop_->setEnabled(false);
    connect(btnRef_, &QPushButton::clicked, this, [this] { Read(true); });
    connect(btnCal_, &QPushButton::clicked, this, [this] { Read(false); });
    connect(btnStop_, &QPushButton::clicked, this, [stop = std::move(stop)] {
        if (stop)
            stop();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRef_);
    buttons->addWidget(btnCal_);
    buttons->addWidget(btnStop_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
}

void CalibrationComparePage::SetReading(bool on) {
    btnRef_->setEnabled(!on);
    btnCal_->setEnabled(!on);
    btnStop_->setEnabled(on);
}

void CalibrationComparePage::Read(bool reference) {
    if (!read_)
        return;
    const CalReadoutResult r = read_(reference);
    // A failed readout leaves both stored level lists and the grid as they were.
    if (!r.Read)
        return;
    (reference ? reference_ : calibrated_) = r.Levels;
    grid_->setHorizontalHeaderItem(
        reference ? 1 : 2,
        new QTableWidgetItem(QString::fromStdString(cal::CompareHeading(r.Instrument))));
    ShowRows();
}

void CalibrationComparePage::ShowRows() {
    // All rows are rebuilt from both lists on every read, so the last readout of each instrument
    // stays side by side even if only one has been read so far.
    const std::vector<cal::CompareRow> rows = cal::CompareRows(reference_, calibrated_);
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const cal::CompareRow& r = rows[static_cast<std::size_t>(i)];
        const std::string* cells[] = {&r.Number, &r.Reference, &r.Calibrated, &r.Diff};
        for (int c = 0; c < 4; ++c)
            grid_->setItem(i, c, new QTableWidgetItem(QString::fromStdString(*cells[c])));
    }
}

}  // namespace vx
