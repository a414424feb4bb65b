// The Qt side of the interfaces: filters and the waiter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "app/QtPrompter.h"
#include "app/QtWaiter.h"
#include "support/Recording.h"

namespace vx {
namespace {

// The program's filters alternate a description and a pattern, separated by '|'. Only the
// descriptions are kept, joined by ";;". A description without a parenthesised part gets the
// pattern added, so "Tide data|*.TD1" becomes "Tide data (*.TD1)". "Surfer Files (.DAT)" already
// has one and stays as it is.
TEST(QtFilter, TurnsTheProgramsFiltersIntoQtOnes) {
    EXPECT_EQ(QtFilter("Measurement Files (*.VX8)|*.VX8"), "Measurement Files (*.VX8)");
    EXPECT_EQ(QtFilter("Text Files (*.txt)|*.txt|DOS export files(*.prn)|*.prn"),
              "Text Files (*.txt);;DOS export files(*.prn)");
    EXPECT_EQ(QtFilter("Surfer Files (.DAT)|*.DAT"), "Surfer Files (.DAT)");
    EXPECT_EQ(QtFilter("Tide data|*.TD1"), "Tide data (*.TD1)");
}

// The caption becomes the box's window title, the kind chooses its icon, and "\r\n" in the text is
// shown as "\n".
TEST(QtPrompter, ABoxWithACaptionOfItsOwn) {
    struct Case {
        BoxKind kind;
        const char* caption;
        const char* text;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {BoxKind::Error, "Print error.", "No data selected.", QMessageBox::Critical},
        {BoxKind::Warning, "Printer busy.", "Wait for print job to complete.",
         QMessageBox::Warning},
        {BoxKind::Warning, "Warning", "Lines might be drawn\r\noutside graph area.",
         QMessageBox::Warning},
    };
    for (const Case& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Message blocks in the box's own loop, where this 10 ms timer fires to read the box and
        // close it. A new timer per case keeps the cases apart.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                box->accept();
            }
        });
        answer.start(10);
        QtPrompter prompter;
        prompter.Message(c.kind, c.caption, c.text);
        EXPECT_EQ(title.toStdString(), c.caption);
        EXPECT_EQ(text, QString::fromLatin1(c.text).replace(QStringLiteral("\r\n"),
                                                            QStringLiteral("\n")));
        EXPECT_EQ(icon, c.icon) << c.caption;
    }
}

// While the program closes nobody may be left to answer a box: none is
// shown, the messages go to the log and the questions are answered No.
TEST(QtPrompter, WhileClosingNothingWaitsForAnAnswer) {
    bool closing = false;
    test::RecordingTrace log;
    QtPrompter prompter;
    // The flag is read through the lambda on each call, so setting `closing` later changes what
    // the same prompter does.
    prompter.SetClosing([&] { return closing; }, &log);
    int boxes = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ++boxes;
            box->close();
        }
    });
    answer.start(10);

    prompter.Information("Before closing");
    EXPECT_EQ(boxes, 1) << "a box as ever";
    EXPECT_TRUE(log.lines.empty());

    closing = true;
    // In the log, "\r\n" becomes a space and a caption is joined to its text by ": ". Questions
    // are logged with the prefix "Not asked while closing: ", and the answer is No, Cancel or no
    // file name.
    prompter.Information("The lines received are kept in /tmp/x.txt");
    prompter.Warning("Errors in readout will be masked!", true);
    prompter.Error("Not saved:\r\nthe disk is full");
    prompter.Message(BoxKind::Error, "Print error.", "No data selected.");
    EXPECT_FALSE(prompter.AskYesNo("Discard the downloaded data?", BoxKind::Warning, false));
    EXPECT_FALSE(prompter.AskOkCancel("Export all?", BoxKind::Confirmation));
    EXPECT_EQ(prompter.AskSaveFileName("Save downloaded data as", "", ""), std::nullopt);
    EXPECT_EQ(prompter.AskOpenFileName("Open ASCII file", "", ""), std::nullopt);
    EXPECT_EQ(boxes, 1) << "no box while closing";
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "The lines received are kept in /tmp/x.txt", "Errors in readout will be masked!",
                  "Not saved: the disk is full", "Print error.: No data selected.",
                  "Not asked while closing: Discard the downloaded data?",
                  "Not asked while closing: Export all?",
                  "Not asked while closing: Save downloaded data as",
                  "Not asked while closing: Open ASCII file"}));
}

TEST(QtWaiter, RunsTickersWhileWaitingAndWhileIdle) {
    QtWaiter w(2);
    int ticks = 0;
    // The ticker increments `ticks`. WaitFor must see three of them within the 5000 passed as its
    // limit.
    w.AddTicker(10, [&] { ++ticks; });
    EXPECT_TRUE(w.WaitFor([&] { return ticks >= 3; }, 5000));
    // Without a wait the Qt event loop runs them too (a modal dialog, the main loop).
    const int before = ticks;
    // A plain event loop of 100 ms, with no WaitFor running, is enough for the ticker to keep
    // counting.
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(ticks, before);
    // A condition that never holds makes WaitFor return false once its 30 runs out.
    EXPECT_FALSE(w.WaitFor([] { return false; }, 30));
}

}  // namespace
}  // namespace vx
