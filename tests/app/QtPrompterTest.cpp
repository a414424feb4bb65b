// The Qt side of the interfaces: filters and the waiter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "app/QtPrompter.h"
#include "app/QtWaiter.h"

namespace vx {
namespace {

TEST(QtFilter, TurnsTheProgramsFiltersIntoQtOnes) {
    EXPECT_EQ(QtFilter("Measurement Files (*.VX8)|*.VX8"), "Measurement Files (*.VX8)");
    EXPECT_EQ(QtFilter("Text Files (*.txt)|*.txt|DOS export files(*.prn)|*.prn"),
              "Text Files (*.txt);;DOS export files(*.prn)");
    EXPECT_EQ(QtFilter("Surfer Files (.DAT)|*.DAT"), "Surfer Files (.DAT)");
    EXPECT_EQ(QtFilter("Tide data|*.TD1"), "Tide data (*.TD1)");
}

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

TEST(QtWaiter, RunsTickersWhileWaitingAndWhileIdle) {
    QtWaiter w(2);
    int ticks = 0;
    w.AddTicker(10, [&] { ++ticks; });
    EXPECT_TRUE(w.WaitFor([&] { return ticks >= 3; }, 5000));
    // Without a wait the Qt event loop runs them too (a modal dialog, the main loop).
    const int before = ticks;
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_GT(ticks, before);
    EXPECT_FALSE(w.WaitFor([] { return false; }, 30));
}

}  // namespace
}  // namespace vx
