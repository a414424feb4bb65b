// The instrument terminal: the dialogue's terminal lines, either painted
// (the normal window, 100 lines) or in a plain read-only memo (FastPC, 900
// lines, text can be selected). Keys typed here go to the instrument at
// once; Ctrl+V and Shift+Insert queue the clipboard for the receive pump.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "link/Dialogue.h"

class QPlainTextEdit;
class QKeyEvent;

namespace vx {

class TerminalCanvas;

class TerminalView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kRefreshMs = 100;

    TerminalView(InstrumentDialogue& dialogue, bool fastPC, QWidget* parent = nullptr);

    // Switches between the painted window and the memo; the dialogue keeps
    // as many lines as the chosen one shows.
    void SetFastPC(bool fast);
    bool FastPC() const { return memo_ != nullptr; }

    // Takes the dialogue's lines when they changed and shows the end of them.
    // The timer calls it; tests call it to avoid waiting.
    void Refresh();
    // The lines on show, oldest first (the last is the line being received).
    const std::vector<std::string>& Lines() const { return lines_; }
    // Painted window: how many lines the view is scrolled back from the end.
    int ScrollBack() const;
    QPlainTextEdit* Memo() const { return memo_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Build(bool fast);
    void HandleKey(QKeyEvent* event);
    void PasteClipboard();
    void ShowInMemo();

    InstrumentDialogue& dialogue_;
    std::vector<std::string> lines_;
    TerminalCanvas* canvas_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QTimer timer_;
};

// Clipboard text as the instrument takes it: line ends become CR, and a
// character outside Latin-1 becomes "?".
std::string PasteText(const QString& text);

}  // namespace vx
