// The quality flags of the open set: running the tests, the summary and
// the flags set by hand from the list.
#include <QAction>

#include "app/MainWindow.h"
#include "app/dialogs/QcFlagDialog.h"
#include "app/dialogs/QcSummaryDialog.h"
#include "processing/QcTests.h"
#include "views/ListView.h"

namespace vx {

// Views are refreshed even when the tests fail, so any flags the run left are shown; reporting the
// error is left to the caller.
bool MainWindow::RunQc(std::string& error) {
    const bool ok = app_.Qc.RunTests(app_.S, std::nullopt, error);
    RefreshViews();
    return ok;
}

void MainWindow::CmdRunQc() {
    if (!RequireFile())
        return;
    std::string error;
    if (!RunQc(error))
        app_.S.Ui().Error("Quality tests: " + error);
}

void MainWindow::CmdQcSummary() {
    if (!RequireFile())
        return;
    // The summary runs its tests through RunQc, so a run started from the dialog refreshes the
    // main views too.
    QcSummaryDialog d(
        app_.Qc, [this](std::string& error) { return RunQc(error); }, this);
    d.exec();
}

// Adds to the list's context actions a separator and the set and clear items, each also registered
// in actions_ under its object name; list_ is the parent of all three.
void MainWindow::CreateQcPopup() {
    auto* separator = new QAction(list_);
    separator->setSeparator(true);
    list_->addAction(separator);
    auto* set = new QAction(QStringLiteral("Set flag..."), list_);
    set->setObjectName(QStringLiteral("mnuQcSetFlag"));
    connect(set, &QAction::triggered, this, [this] { CmdHandFlag(true); });
    list_->addAction(set);
    actions_[set->objectName()] = set;
    auto* clear = new QAction(QStringLiteral("Clear flag"), list_);
    clear->setObjectName(QStringLiteral("mnuQcClearFlag"));
    connect(clear, &QAction::triggered, this, [this] { CmdHandFlag(false); });
    list_->addAction(clear);
    actions_[clear->objectName()] = clear;
}

void MainWindow::CmdHandFlag(bool setting) {
    if (!RequireFile())
        return;
    const Selection& sel = app_.S.Sel;
    const int count = app_.S.Store.Count();
    // A selection that is empty, reversed or outside the store returns without a word.
    if (sel.SelFirst < 0 || sel.SelLast >= count || sel.SelFirst > sel.SelLast)
        return;
    // The dialog names the measurements by their MeasNo, not by their index in the store.
    const int firstNo = app_.S.Store.RecordAt(sel.SelFirst).MeasNo;
    const int lastNo = app_.S.Store.RecordAt(sel.SelLast).MeasNo;
    // The channels of the file: those a run of the tests flags.
    // A set never tested is tested first (the views then show its flags).
    if (!app_.Qc.SeriesAt(sel.SelFirst)) {
        std::string error;
        if (!RunQc(error)) {
            app_.S.Ui().Error("Quality tests: " + error);
            return;
        }
    }
    // Only the channels the first selected series has are offered; if it still has no tests after
    // the run, the list is empty.
    std::vector<QcChannel> channels;
    if (const SeriesQc* q = app_.Qc.SeriesAt(sel.SelFirst))
        for (QcChannel c : kQcChannels)
            if (q->Has(c))
                channels.push_back(c);
    const QString range = QStringLiteral("Measurements %1-%2 of series %3")
                              .arg(firstNo)
                              .arg(lastNo)
                              .arg(sel.SelSeries);
    QcFlagDialog d(channels, setting, range, this);
    if (d.exec() != QDialog::Accepted)
        return;
    std::string error;
    // Clearing passes qcflag::None for the chosen channel. The views are refreshed whether or not
    // SetHand succeeded.
    if (!app_.Qc.SetHand(app_.S, sel.SelFirst, sel.SelLast, d.Channel(),
                         setting ? d.Flag() : qcflag::None, error))
        app_.S.Ui().Error("Quality flags: " + error);
    RefreshViews();
}

// Null while no tests have run, so exports and views treat the set as unflagged.
const std::vector<SeriesQc>* MainWindow::ShownQc() const {
    return app_.Qc.Any() ? &app_.Qc.Series() : nullptr;
}

// Non-null only while the view hides flagged values; the exports turn that into their HideFlagged
// option.
const std::vector<SeriesQc>* MainWindow::HideFlaggedBy() const {
    return viewState_.HideFlagged ? ShownQc() : nullptr;
}

}  // namespace vx
