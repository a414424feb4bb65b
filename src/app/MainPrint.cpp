// File > Print... and Page setup.., and the multigraph's Print: the shown
// page through the system's print dialog onto a printer or a PDF file.
#include <QPrintDialog>
#include <QPrinter>

#include "app/MainWindow.h"
#include "app/dialogs/MarginDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "charts/GraphPage.h"
#include "multigraph/MultigraphChart.h"
#include "multigraph/MultigraphDialog.h"
#include "multigraph/MultigraphTexts.h"
#include "print/EchoPrint.h"
#include "print/PrinterPage.h"
#include "print/Printouts.h"

namespace vx {
namespace {

// The busy caption and text are shown by every print command that finds printing_ already set,
// including while a printer echo holds it; the error caption heads the refusals and failures.
constexpr const char* kBusyCaption = "Printer busy.";
constexpr const char* kBusyText = "Wait for print job to complete.";
constexpr const char* kErrorCaption = "Print error.";

// Converts the four margin settings, kept in centimetres, into page margins. Each print path calls
// it afresh, so a change made in Page setup applies to the next print.
PageMargins MarginsOf(const AppSettings& v) {
    return MarginsFromCentimetres(v.MarginLeft, v.MarginRight, v.MarginTop, v.MarginBottom);
}

}  // namespace

// Creates the high-resolution printer on first use and keeps it in printer_, so whatever the user
// chose in one print dialog (printer, paper, orientation) carries over to later prints, the page
// setup and the echo.
QPrinter& MainWindow::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// Only the graph page starts landscape, and only while the portrait graph setting is off; list and
// table pages start portrait.
bool MainWindow::PrintsLandscape() const {
    return CurrentPage() == Page::Graphs && !app_.Values.GraphPortrait;
}

// Titles the job after the shown page and hands the device to that page's printout, passing its
// result back. Any other page prints nothing and gives 0; selection matters only to the list.
int MainWindow::PrintShownPage(QPagedPaintDevice& device, bool selection) {
    const PageMargins margins = MarginsOf(app_.Values);
    switch (CurrentPage()) {
        case Page::List:
            SetDocumentTitle(device, QString::fromLatin1(kListDocument));
            return PrintList(device, app_.S, app_.Catalogue, viewState_, margins, selection);
        case Page::Tables:
            SetDocumentTitle(device, QString::fromLatin1(kTableDocument));
            return PrintTable(device, app_.S, app_.Catalogue, viewState_, app_.Tables,
                              tableSettings_, margins);
        case Page::Graphs:
            SetDocumentTitle(device, QString::fromLatin1(kGraphDocument));
            return PrintGraphs(device, app_.S, viewState_, *graphs_, margins,
                               app_.Values.GraphSingle, graphs_->OverlayPrintLegend());
        default:
            return 0;
    }
}

void MainWindow::CmdPrint() {
    Prompter& ui = app_.S.Ui();
    if (printing_) {
        ui.Message(BoxKind::Warning, kBusyCaption, kBusyText);
        return;
    }
    // A file that is not loaded, or one with no records, is refused before any dialog opens.
    if (!app_.S.Store.Loaded || app_.S.Store.Count() == 0) {
        ui.Message(BoxKind::Error, kErrorCaption, "No data selected.");
        return;
    }
    const Page page = CurrentPage();
    // Pages without a printout, such as the instrument page, return silently.
    if (page != Page::List && page != Page::Tables && page != Page::Graphs)
        return;
    // Tables and graphs need two or more measurements: SelFirst equal to SelLast counts as one.
    // The list prints any selection.
    if (page != Page::List && app_.S.Sel.SelFirst >= app_.S.Sel.SelLast) {
        ui.Message(BoxKind::Error, kErrorCaption, "Only 1 measurement selected.");
        return;
    }
    QPrinter& printer = Printer();
    PreparePage(printer, PrintsLandscape());
    QPrintDialog dlg(&printer, this);
    // Only the list offers a selection range, and it preselects it, so the list prints just the
    // selected rows unless the user widens the range.
    if (page == Page::List) {
        dlg.setOption(QAbstractPrintDialog::PrintSelection, true);
        printer.setPrintRange(QPrinter::Selection);
    }
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The dialog may have changed the printer or the paper: its strips again.
    PreparePage(printer, printer.pageLayout().orientation() == QPageLayout::Landscape);
    printing_ = true;
    // Whatever range the user left in the dialog decides whether the list prints its selection
    // only.
    PrintShownPage(printer, printer.printRange() == QPrinter::Selection);
    printing_ = false;
}

// The dialog starts from the current margins and the shared printer; the callback tells it the
// orientation the shown page would print in. The values reach the live settings and the settings
// file only on OK.
void MainWindow::CmdPageSetup() {
    MarginDialog dlg(
        PageSetupOf(app_.Values), Printer(), [this] { return PrintsLandscape(); }, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const PageSetupValues v = dlg.Values();
    ApplyPageSetup(v, app_.Values);
    StorePageSetup(v, *app_.Settings);
    app_.Settings->Flush();
}

// Without a multigraph window nothing is printed and 0 pages are reported.
int MainWindow::PrintMultigraphPage(QPagedPaintDevice& device) {
    if (!mgraph_)
        return 0;
    SetDocumentTitle(device, QString::fromLatin1(kMultigraphDocument));
    // On paper every channel axis is titled, and a white curve is black.
    MultigraphChart& chart = *mgraph_->Chart();
    // Each white curve is kept with its colour so that the screen colours can be restored after
    // printing; only visible curves are looked at.
    std::vector<std::pair<Curve, QColor>> whites;
    for (Curve c : chart.VisibleCurves())
        if (chart.CurveColour(c) == QColor(Qt::white)) {
            whites.emplace_back(c, chart.CurveColour(c));
            chart.SetCurveColour(c, Qt::black);
        }
    chart.SetAxisTitlesShown(true);
    // During a download the header tells of the download instead of a file.
    std::vector<std::string> legend;
    // Without a download the legend stays empty.
    if (mgraph_->Live()) {
        const int interval = mgraph_->LiveInfo().IntervalSeconds;
        legend = LiveHeaderLines(app_.S, instrument_->DownloadDialog()->Engine().InstrumentNo(),
                                 mgraph_->LiveFirstIndex(), chart.Points().Count(), interval);
    }
    const int pages =
        PrintWidgetPage(device, app_.S, viewState_, chart, MarginsOf(app_.Values), legend);
    // Axis titles and colours are restored whatever the page count, and a queued replot redraws
    // the screen with them.
    chart.SetAxisTitlesShown(false);
    for (const auto& [c, colour] : whites)
        chart.SetCurveColour(c, colour);
    chart.replot(QCustomPlot::rpQueuedReplot);
    return pages;
}

// Unlike CmdPrint, no file or selection is checked; the dialog starts portrait and belongs to the
// multigraph window.
void MainWindow::PrintMultigraph() {
    if (printing_) {
        app_.S.Ui().Message(BoxKind::Warning, kBusyCaption, kBusyText);
        return;
    }
    QPrinter& printer = Printer();
    PreparePage(printer, false);
    QPrintDialog dlg(&printer, mgraph_);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PreparePage(printer, printer.pageLayout().orientation() == QPageLayout::Landscape);
    printing_ = true;
    PrintMultigraphPage(printer);
    printing_ = false;
}

// Any running echo is ended first. If Begin fails, the new echo is dropped before anything is
// hooked, so the caller can report the failure.
bool MainWindow::StartPrintEcho(QPagedPaintDevice& device) {
    StopPrintEcho();
    SetDocumentTitle(device, QString::fromLatin1(kTerminalDocument));
    auto echo = std::make_unique<EchoPrinter>(device, MarginsOf(app_.Values));
    if (!echo->Begin())
        return false;
    echo_ = std::move(echo);
    printing_ = true;
    // From here each text the dialogue sends through its printer hook goes to the echo; the check
    // on echo_ makes a late call write nothing.
    app_.Dialogue.Hooks.Printer = [this](std::string_view text) {
        if (echo_)
            echo_->Write(text);
    };
    app_.Dialogue.PrinterEcho = true;
    instrument_->SetPrintEchoShown(true);
    return true;
}

// Unhooks the dialogue before ending the echo, so no text arrives while the last page is finished.
// Returns the pages End reports, or 0 with no echo; printing_ is cleared only when an echo
// existed.
int MainWindow::StopPrintEcho() {
    app_.Dialogue.PrinterEcho = false;
    app_.Dialogue.Hooks.Printer = nullptr;
    int pages = 0;
    if (echo_) {
        pages = echo_->End();
        echo_.reset();
        printing_ = false;
    }
    if (instrument_)
        instrument_->SetPrintEchoShown(false);
    return pages;
}

void MainWindow::CmdPrintEcho(bool on) {
    if (!on) {
        StopPrintEcho();
        return;
    }
    // The echo is shown off first, so it stays off when the user is refused or cancels;
    // StartPrintEcho shows it on again on success.
    instrument_->SetPrintEchoShown(false);
    if (printing_) {
        app_.S.Ui().Message(BoxKind::Warning, kBusyCaption, kBusyText);
        return;
    }
    QPrinter& printer = Printer();
    PreparePage(printer, false);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PreparePage(printer, printer.pageLayout().orientation() == QPageLayout::Landscape);
    if (!StartPrintEcho(printer))
        app_.S.Ui().Message(BoxKind::Error, kErrorCaption, "The printer could not be started.");
}

// The section along a transect, from its window.
void MainWindow::PrintSection(const SectionPlan& plan) {
    if (printing_) {
        app_.S.Ui().Message(BoxKind::Warning, kBusyCaption, kBusyText);
        return;
    }
    QPrinter& printer = Printer();
    // A section is wider than deep: landscape unless the user turns it.
    PreparePage(printer, true);
    QPrintDialog dlg(&printer, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    PreparePage(printer, printer.pageLayout().orientation() == QPageLayout::Landscape);
    SetDocumentTitle(printer, QStringLiteral("Section"));
    printing_ = true;
    // A page count of 0 from the section printout is taken to mean the printer did not start.
    if (vx::PrintSection(printer, plan, MarginsOf(app_.Values)) == 0)
        app_.S.Ui().Message(BoxKind::Error, kErrorCaption, "The printer could not be started.");
    printing_ = false;
}

}  // namespace vx
