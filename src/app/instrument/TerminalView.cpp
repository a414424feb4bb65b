/*
 * Shows the dialogue's terminal lines and forwards keystrokes to it. A timer pulls the dialogue's
 * line deque every kRefreshMs while the view is visible. Refresh copies the lines into lines_ only
 * when they changed, then hands them either to a TerminalCanvas, which paints straight from a
 * reference to lines_, or to a read-only QPlainTextEdit. Build swaps between the two widgets,
 * tells the dialogue the mode and refills. Key presses reach HandleKey in three ways: from the
 * view itself, from event() for Tab and Backtab, or from the memo through the event filter. Paste
 * keys send the clipboard, filtered by PasteText, as one Paste call.
 */
#include "app/instrument/TerminalView.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace vx {

// The painted window: as many of the last lines as fit, scrolled back with
// the mouse wheel. It takes no focus; the view around it gets the keys.
class TerminalCanvas final : public QWidget {
  public:
    // Keeps a reference to the view's lines_, so the canvas must not outlive the view; Build
    // deletes it before building anew, and as a child widget it is deleted with the view.
    TerminalCanvas(const std::vector<std::string>& lines, QWidget* parent)
        : QWidget(parent), lines_(lines) {
        setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
        // With no focus here and no focus proxy in this mode, key presses land on the TerminalView
        // itself.
        setFocusPolicy(Qt::NoFocus);
    }

    int ScrollBack() const { return back_; }
    void ToEnd() {
        back_ = 0;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics fm(font());
        const int rows = Rows();
        const int count = static_cast<int>(lines_.size());
        const int last = count - back_;  // one past the last line drawn
        const int first = std::max(0, last - rows);
        int y = fm.ascent() + 2;
        for (int i = first; i < last; ++i, y += fm.lineSpacing()) {
            const std::string& line = lines_[static_cast<std::size_t>(i)];
            painter.drawText(4, y, QString::fromLatin1(line.data(), static_cast<int>(line.size())));
        }
    }

    void wheelEvent(QWheelEvent* event) override {
        // angleDelta is in eighths of a degree, 120 for a usual notch, so one notch up gives 3 and
        // scrolls back three lines; scrolling down gives negative steps.
        const int steps = event->angleDelta().y() / 40;  // three lines a notch
        // back_ is clamped between 0 and the number of lines above a full window, so the oldest
        // line can at most reach the top row.
        const int most = std::max(0, static_cast<int>(lines_.size()) - Rows());
        back_ = std::clamp(back_ + steps, 0, most);
        update();
        event->accept();
    }

  private:
    int Rows() const {
        const int spacing = std::max(1, QFontMetrics(font()).lineSpacing());
        // Leaves 4 pixels of margin. The spacing is kept at least 1 so the division is defined,
        // and the result is at least one row even in a tiny widget.
        return std::max(1, (height() - 4) / spacing);
    }

    const std::vector<std::string>& lines_;
    int back_ = 0;
};

// Example: "a\r\nb\nc" becomes "a\rb\rc". Each QChar is one UTF-16 unit, so a character outside
// the basic plane becomes two '?'.
std::string PasteText(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r') {
            out += '\r';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += '\r';
        } else {
            out += c < 256 ? static_cast<char>(c) : '?';
        }
    }
    return out;
}

TerminalView::TerminalView(InstrumentDialogue& dialogue, bool fastPC, QWidget* parent)
    : QWidget(parent), dialogue_(dialogue) {
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Build(fastPC);
    timer_.setInterval(kRefreshMs);
    // A hidden view does no copying; showEvent catches up when it appears.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (isVisible())
            Refresh();
    });
    timer_.start();
}

void TerminalView::SetFastPC(bool fast) {
    if (fast != FastPC())
        Build(fast);
}

void TerminalView::Build(bool fast) {
    // Deleting a null pointer does nothing, so this also serves the first build from the
    // constructor.
    delete canvas_;
    delete memo_;
    canvas_ = nullptr;
    memo_ = nullptr;
    dialogue_.SetFastPC(fast);
    if (fast) {
        memo_ = new QPlainTextEdit(this);
        memo_->setReadOnly(true);
        memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo_->installEventFilter(this);
        // In memo mode focus goes to the memo, whose key presses the filter redirects; in painted
        // mode the view keeps focus itself.
        setFocusProxy(memo_);
        layout()->addWidget(memo_);
    } else {
        canvas_ = new TerminalCanvas(lines_, this);
        setFocusProxy(nullptr);
        layout()->addWidget(canvas_);
    }
    // Cleared after the new widget exists so the Refresh below sees a change and fills the new
    // widget even when the dialogue's lines are unchanged.
    lines_.clear();
    Refresh();
}

void TerminalView::Refresh() {
    const std::deque<std::string>& now = dialogue_.Terminal();
    // The four-iterator std::equal also compares lengths, so a line added or removed counts as a
    // change. Unchanged content returns without touching the widgets, which keeps the canvas's
    // scroll-back and the memo's selection.
    if (std::equal(now.begin(), now.end(), lines_.begin(), lines_.end()))
        return;
    lines_.assign(now.begin(), now.end());
    if (memo_)
        ShowInMemo();
    else
        canvas_->ToEnd();
}

int TerminalView::ScrollBack() const {
    return canvas_ ? canvas_->ScrollBack() : 0;
}

void TerminalView::ShowInMemo() {
    std::string all;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i)
            all += '\n';
        all += lines_[i];
    }
    memo_->setPlainText(QString::fromLatin1(all.data(), static_cast<qsizetype>(all.size())));
    // Scrolled to the end after every replacement so the newest line is in view.
    memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
}

void TerminalView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Lines that arrived while the view was hidden were skipped by the timer, so they are taken at
    // once on showing.
    Refresh();
}

void TerminalView::keyPressEvent(QKeyEvent* event) {
    HandleKey(event);
}

bool TerminalView::event(QEvent* event) {
    // Tab and Backtab are keys for the instrument here, not focus moves.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            HandleKey(key);
            return true;
        }
    }
    return QWidget::event(event);
}

bool TerminalView::eventFilter(QObject* watched, QEvent* event) {
    // Every key press aimed at the memo goes to the instrument instead; returning true keeps the
    // memo from handling it.
    if (watched == memo_ && event->type() == QEvent::KeyPress) {
        HandleKey(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TerminalView::HandleKey(QKeyEvent* event) {
    // Paste is checked first so Ctrl+V does not also send its control character to the instrument.
    if (event->matches(QKeySequence::Paste) ||
        (event->key() == Qt::Key_Insert && event->modifiers() == Qt::ShiftModifier)) {
        PasteClipboard();
        event->accept();
        return;
    }
    const QString text = event->text();
    // Keys without text, such as the arrows, send nothing; NUL and characters above 255 are
    // dropped.
    for (const QChar c : text)
        if (c.unicode() != 0 && c.unicode() < 256)
            dialogue_.KeyTyped(static_cast<char>(c.unicode()));
    event->accept();
}

void TerminalView::PasteClipboard() {
    const std::string text = PasteText(QApplication::clipboard()->text());
    // An empty clipboard, or one that yields no characters, sends nothing.
    if (!text.empty())
        dialogue_.Paste(text);
}

}  // namespace vx
