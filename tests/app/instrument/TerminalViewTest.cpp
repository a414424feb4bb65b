// The terminal: what the instrument sent is on show, keys go out at once,
// pasted text goes out through the pump.
#include "app/instrument/TerminalView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QWheelEvent>

#include "InstrumentBench.h"

namespace vx {
namespace {

using test::InstrumentBench;

void Wheel(QWidget* target, int notches) {
    const QPointF at(10, 10);
    QWheelEvent e(at, target->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

std::string Numbered(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    return text;
}

TEST(TerminalView, ShowsTheLinesAsTheyComeAndFollowsTheEnd) {
    InstrumentBench b;
    TerminalView view(b.dialogue, false);
    view.resize(300, 120);  // a few rows only
    view.show();
    b.line->Send("VX800 V2.1\r\nMenu:\r\nExit (pas");
    b.w.Sleep(200);
    view.Refresh();
    ASSERT_GE(view.Lines().size(), 3u);
    EXPECT_EQ(std::vector<std::string>(view.Lines().end() - 3, view.Lines().end()),
              (std::vector<std::string>{"VX800 V2.1", "Menu:", "Exit (pas"}));

    // The wheel scrolls back through what has gone by ...
    b.line->Send(Numbered(1, 40));
    b.w.Sleep(200);
    view.Refresh();
    QWidget* canvas = view.childAt(10, 10);
    ASSERT_NE(canvas, nullptr);
    Wheel(canvas, 2);
    EXPECT_EQ(view.ScrollBack(), 6);
    Wheel(canvas, 100);  // no further than the first line
    const int most = view.ScrollBack();
    EXPECT_LT(most, static_cast<int>(view.Lines().size()));
    Wheel(canvas, -1);
    EXPECT_EQ(view.ScrollBack(), most - 3);
    // ... and a new line brings the end back.
    b.line->Send("N0001\r\n");
    b.w.Sleep(200);
    view.Refresh();
    EXPECT_EQ(view.ScrollBack(), 0);
    EXPECT_EQ(view.Lines()[view.Lines().size() - 2], "N0001");
}

TEST(TerminalView, ThePlainMemoKeepsNineHundredLines) {
    InstrumentBench b;
    TerminalView view(b.dialogue, true);
    ASSERT_NE(view.Memo(), nullptr);
    b.line->Send(Numbered(1, 950));
    b.w.Sleep(300);
    view.Refresh();
    EXPECT_EQ(view.Lines().size(), InstrumentDialogue::kTerminalLinesFast);
    const QString text = view.Memo()->toPlainText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("line 950\n"))) << text.right(40).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("line 51\n")));

    // Back to the painted window: the dialogue keeps its 100 lines again.
    view.SetFastPC(false);
    EXPECT_EQ(view.Memo(), nullptr);
    b.line->Send("more\r\n");
    b.w.Sleep(200);
    view.Refresh();
    EXPECT_EQ(view.Lines().size(), InstrumentDialogue::kTerminalLines);
}

TEST(TerminalView, KeysGoToTheInstrumentAndPastesQueueForThePump) {
    for (const bool fast : {false, true}) {
        SCOPED_TRACE(fast ? "memo" : "painted");
        InstrumentBench b;
        TerminalView view(b.dialogue, fast);
        view.show();
        QWidget* target = fast ? static_cast<QWidget*>(view.Memo()) : &view;
        QTest::keyClicks(target, "f");
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Tab);
        EXPECT_EQ(b.Written(), "F\r\t");

        QApplication::clipboard()->setText(QStringLiteral("ab\r\ncd\nef"));
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(b.Written(), "");  // nothing goes out before the pump runs
        EXPECT_EQ(b.dialogue.PasteQueued(), 16u);
        b.w.Sleep(100);  // one tick: up to the first CR
        EXPECT_EQ(b.Written(), "ab\r");
        b.w.Sleep(1000);
        EXPECT_EQ(b.Written(), "cd\refab\rcd\ref");
    }
}

TEST(TerminalView, PastedTextIsWhatTheInstrumentReads) {
    struct Case {
        QString clipboard;
        std::string sent;
    };
    const Case cases[] = {
        {QStringLiteral("S\r\nM"), "S\rM"},
        {QStringLiteral("a\nb\n"), "a\rb\r"},
        {QStringLiteral("a\r\rb"), "a\r\rb"},
        {QString::fromUtf8("1.5\xc2\xb0"), "1.5\xb0"},  // Latin-1 stays a byte
        {QString::fromUtf8("\xe2\x82\xac"), "?"},       // beyond Latin-1
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasteText(c.clipboard), c.sent) << c.clipboard.toStdString();
}

}  // namespace
}  // namespace vx
