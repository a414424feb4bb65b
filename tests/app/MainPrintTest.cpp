// Printing from the main window on the offscreen platform: the refusals of
// File > Print..., the shown page on a PDF writer, the page setup dialog and
// the multigraph's page.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "app/MainWindow.h"
#include "app/dialogs/MarginDialog.h"
#include "app/instrument/InstrumentDownloadDialog.h"
#include "app/instrument/InstrumentPage.h"
#include "multigraph/MultigraphDialog.h"
#include "print/PrinterPage.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Answers the series selection that opening a file shows.
class AcceptModals {
  public:
    // Polls every 20 ms and accepts whatever modal dialog is active, whatever its title, so a test
    // never blocks on the series selection that opening a file shows.
    AcceptModals() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        timer_.start(20);
    }

  private:
    QTimer timer_;
};

// The constructor points both settings files into the temporary directory and fills `options`
// before creating the context, which is built from them. Members are destroyed in reverse order:
// the acceptor, then the window, then the context the window was built on, and the directory last.
struct Fixture {
    Fixture() {
        options.SettingsPath = dir.Path() + "/VxInstr.conf";
        options.MachineSettingsPath = dir.Path() + "/machine.conf";
        app = std::make_unique<AppContext>(options);
        app->S.SetPrompter(prompter);
        window = std::make_unique<MainWindow>(*app);
    }
    // Two casts of 30 measurements.
    void OpenSample() {
        sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 30;
        const std::string base = dir.Path() + "/CAST";
        ASSERT_TRUE(sim::WriteSampleFileSet(base, spec));
        ASSERT_TRUE(window->OpenFile(QString::fromStdString(base)));
        // Only `said` is cleared, not `captions`, so after an open the captions still hold earlier
        // entries; RefusalsBeforeTheDialog relies on this when it expects two captions.
        prompter.said.clear();
    }
    test::TempDir dir;
    AppOptions options;
    test::RecordingPrompter prompter;
    std::unique_ptr<AppContext> app;
    std::unique_ptr<MainWindow> window;
    AcceptModals modals;
};

// Pages of a PDF: its page objects.
int PdfPages(const QByteArray& pdf) {
    // Counts page objects under four spellings of the type key; each pattern needs a newline,
    // space or slash after "Page", so a "/Type /Pages" node is not counted.
    return static_cast<int>(pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") +
                            pdf.count("/Type /Page/") + pdf.count("/Type/Page\n"));
}

// `bytes` is declared before `buffer`, so the buffer is built on an existing array. `Finish`
// destroys the writer, which completes the PDF in `bytes`; after that `writer` is null and must
// not be used.
struct PdfTarget {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<QPdfWriter> writer;
    explicit PdfTarget(bool landscape) {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&buffer);
        writer->setResolution(300);
        writer->setPageSize(QPageSize(QPageSize::A4));
        PreparePage(*writer, landscape);
    }
    QByteArray Finish() {
        writer.reset();
        return bytes;
    }
};

TEST(MainPrint, MenuAndToolbarCommandsExist) {
    Fixture f;
    for (const char* name : {"mnuPrint", "mnuPageSetup", "tbPrint", "tbMargins"})
        EXPECT_NE(f.window->Action(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(f.window->Action(QStringLiteral("mnuPrint"))->text(), QStringLiteral("&Print..."));
    EXPECT_EQ(f.window->Action(QStringLiteral("mnuPageSetup"))->text(),
              QStringLiteral("P&age setup.."));
    EXPECT_EQ(f.window->Action(QStringLiteral("mnuPrint"))->shortcut(),
              QKeySequence(QKeySequence::Print));
}

// With no file open, the toolbar print gives the no-data error. After an open, setting SelLast to
// SelFirst leaves one measurement selected, which gives the second refusal.
TEST(MainPrint, RefusalsBeforeTheDialog) {
    Fixture f;
    f.window->Action(QStringLiteral("tbPrint"))->trigger();
    EXPECT_EQ(f.prompter.said, std::vector<std::string>{"error:No data selected."});
    EXPECT_EQ(f.prompter.captions, std::vector<std::string>{"Print error."});

    f.OpenSample();
    f.app->S.Sel.SelLast = f.app->S.Sel.SelFirst;
    f.window->ShowTable(1);
    f.window->Action(QStringLiteral("mnuPrint"))->trigger();
    EXPECT_EQ(f.prompter.said, std::vector<std::string>{"error:Only 1 measurement selected."});
    EXPECT_EQ(f.prompter.captions, (std::vector<std::string>{"Print error.", "Print error."}));
}

TEST(MainPrint, TheShownPageOnAPdfWriter) {
    Fixture f;
    f.OpenSample();
    struct Case {
        const char* legend;
        std::function<void(MainWindow&)> show;
        bool graphSingle;
        bool landscape;
        int pages;
    };
    // Each case shows a page and sets GraphSingle, then checks the orientation and the page count.
    // The two graph cases differ only in GraphSingle: false gives both graphs on one page, true
    // gives one page each.
    const Case cases[] = {
        {"the list, 30 rows and a series block on one page",
         [](MainWindow& w) { w.ShowPage(MainWindow::Page::List); }, false, false, 1},
        {"a table", [](MainWindow& w) { w.ShowTable(1); }, false, false, 1},
        {"two graphs on one landscape page",
         [](MainWindow& w) { w.ShowGraph(GraphMode::Depth, GraphKind::SalinityTemperature); },
         false, true, 1},
        {"two graphs on two pages",
         [](MainWindow& w) { w.ShowGraph(GraphMode::Depth, GraphKind::SalinityTemperature); }, true,
         true, 2},
    };
    for (const Case& c : cases) {
        c.show(*f.window);
        // Set after the page is shown and before printing, so the value in force is the one the
        // print reads.
        f.app->Values.GraphSingle = c.graphSingle;
        EXPECT_EQ(f.window->PrintsLandscape(), c.landscape) << c.legend;
        // The writer is prepared with the case's expected orientation, not with what
        // PrintsLandscape returned, so the page count is checked on the expected layout.
        PdfTarget pdf(c.landscape);
        EXPECT_EQ(f.window->PrintShownPage(*pdf.writer, true), c.pages) << c.legend;
        const QByteArray bytes = pdf.Finish();
        EXPECT_TRUE(bytes.startsWith("%PDF")) << c.legend;
        EXPECT_EQ(PdfPages(bytes), c.pages) << c.legend;
    }
    // The graph page from the last case is still shown, so this checks only that GraphPortrait
    // overrides the landscape default of graphs.
    f.app->Values.GraphPortrait = true;
    EXPECT_FALSE(f.window->PrintsLandscape()) << "graphs in portrait by the page setup";
}

TEST(MainPrint, TheMultigraphPrintsOnePortraitPage) {
    Fixture f;
    // The temporary PdfTarget lives until the end of the full expression; before any multigraph is
    // opened the call prints no page and returns 0.
    EXPECT_EQ(f.window->PrintMultigraphPage(*PdfTarget(false).writer), 0) << "no multigraph yet";
    f.OpenSample();
    f.window->Action(QStringLiteral("mnuMultigraph"))->trigger();
    ASSERT_NE(f.window->Multigraph(), nullptr);
    PdfTarget pdf(false);
    EXPECT_EQ(f.window->PrintMultigraphPage(*pdf.writer), 1);
    EXPECT_EQ(PdfPages(pdf.Finish()), 1);
}

// The text of a PDF file, as pdftotext reads it.
QString PdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Needs pdftotext on the path. "-" sends the text to standard output, and `-layout` keeps the
    // page layout. If the process fails or exceeds 30 s, the text comes back empty and the later
    // `contains` checks fail.
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Like PdfTarget but written to a file on disk; `Text` destroys the writer first so that pdftotext
// reads a finished file.
struct PdfFile {
    QString path;
    std::unique_ptr<QPdfWriter> writer;
    explicit PdfFile(const std::string& name) : path(QString::fromStdString(name)) {
        writer = std::make_unique<QPdfWriter>(path);
        writer->setPageSize(QPageSize(QPageSize::A4));
        PreparePage(*writer, false);
    }
    QString Text() {
        writer.reset();
        return PdfText(path);
    }
};

TEST(MainPrint, TheMultigraphPrintedDuringADownloadSaysSo) {
    Fixture f;
    f.OpenSample();
    f.window->Action(QStringLiteral("mnuMultigraph"))->trigger();
    MultigraphDialog* m = f.window->Multigraph();
    ASSERT_NE(m, nullptr);
    {
        PdfFile pdf(f.dir.Path() + "/file.pdf");
        EXPECT_EQ(f.window->PrintMultigraphPage(*pdf.writer), 1);
        const QString text = pdf.Text();
        EXPECT_TRUE(text.contains(QStringLiteral("File name: CAST.VX8"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Log download in progress.")));
    }
    InstrumentDownloadDialog* download = f.window->Instrument()->DownloadDialog();
    // Four live records from the download dialog put the open multigraph into live mode; its
    // printed header then names the serial number and the data range instead of the file.
    for (int i = 0; i < 4; ++i)
        emit download->liveRecord(i);
    ASSERT_TRUE(m->Live());
    PdfFile pdf(f.dir.Path() + "/live.pdf");
    EXPECT_EQ(f.window->PrintMultigraphPage(*pdf.writer), 1);
    const QString text = pdf.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Log download in progress."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Serial No: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Data displayed from: ")));
    EXPECT_FALSE(text.contains(QStringLiteral("File name: CAST.VX8")));
    // Emits the download's `finished` signal with Accepted before the fixture is destroyed.
    emit download->finished(QDialog::Accepted);
}

TEST(MainPrint, TheTerminalEchoGoesToThePrinterWhileItIsOn) {
    Fixture f;
    f.window->ShowPage(MainWindow::Page::Instrument);
    QPushButton* button = f.window->Instrument()->PrintButton();
    EXPECT_EQ(button->text(), QStringLiteral("&Print"));
    EXPECT_FALSE(f.app->Dialogue.PrinterEcho);
    PdfFile pdf(f.dir.Path() + "/echo.pdf");
    ASSERT_TRUE(f.window->StartPrintEcho(*pdf.writer));
    EXPECT_TRUE(f.app->Dialogue.PrinterEcho) << "the receive pump hands the text on";
    EXPECT_TRUE(button->isChecked());
    ASSERT_TRUE(f.app->Dialogue.Hooks.Printer);
    // Text given to the printer hook keeps its CR LF line ends; the checks below look only for the
    // words in the finished PDF.
    f.app->Dialogue.Hooks.Printer("Menu:\r\n          D - Download\r\n          ");

    // Nothing else prints while the echo job runs.
    f.OpenSample();
    // While the echo job runs, a print is refused with a warning rather than an error.
    f.window->Action(QStringLiteral("mnuPrint"))->trigger();
    EXPECT_EQ(f.prompter.said, std::vector<std::string>{"warning:Wait for print job to complete."});
    EXPECT_EQ(f.prompter.captions, std::vector<std::string>{"Printer busy."});

    // The button turns it off, and the job is complete.
    button->click();
    EXPECT_FALSE(f.window->PrintEchoOn());
    EXPECT_FALSE(f.app->Dialogue.PrinterEcho);
    EXPECT_FALSE(button->isChecked());
    // The button click ended the job, so the file is finished and holds the echoed menu text.
    const QString text = pdf.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("Menu:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("D - Download")));
}

TEST(MarginDlg, FieldsLabelsAndSpinButtons) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    bool landscape = false;
    // The margins go into fields 0 to 3 in order; field 1 therefore shows 1.2.
    PageSetupValues start{{1, 1.2, 2, 0.5}, false, true};
    {
        MarginDialog dlg(start, printer, [&] { return landscape; });
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Page setup"));
        EXPECT_EQ(dlg.Field(1)->text(), QStringLiteral("1.2"));
        EXPECT_EQ(dlg.Label(0)->text(), QStringLiteral("Left:"));
        EXPECT_EQ(dlg.Label(3)->text(), QStringLiteral("Bottom:"));
        dlg.Step(1, 1);  // 1.7 rounds to 1.5
        EXPECT_EQ(dlg.Field(1)->text(), QStringLiteral("1.5"));
        dlg.Step(3, -1);  // a PDF has no strip: 0
        EXPECT_EQ(dlg.Field(3)->text(), QStringLiteral("0.0"));
        // Unreadable text keeps the field's starting value (1), and 2.5 is taken as typed, which
        // gives the margins checked below.
        dlg.Field(0)->setText(QStringLiteral("abc"));
        dlg.Field(2)->setText(QStringLiteral("2.5"));
        const PageSetupValues v = dlg.Values();
        EXPECT_EQ(v.Margins, (std::array<double, 4>{1, 1.5, 2.5, 0}));
        EXPECT_TRUE(v.GraphSingle);
        EXPECT_FALSE(v.GraphPortrait);
    }
    // The lambda captures `landscape` by reference, so the new dialog sees true. Its four fields
    // are then labelled Bottom, Top, Left and Right, in field order.
    landscape = true;
    MarginDialog turned(start, printer, [&] { return landscape; });
    EXPECT_EQ(turned.Label(0)->text(), QStringLiteral("Bottom:"));
    EXPECT_EQ(turned.Label(1)->text(), QStringLiteral("Top:"));
    EXPECT_EQ(turned.Label(2)->text(), QStringLiteral("Left:"));
    EXPECT_EQ(turned.Label(3)->text(), QStringLiteral("Right:"));
}

}  // namespace
}  // namespace vx
