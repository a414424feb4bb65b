// Message boxes and file dialogs of the desktop program.
#pragma once

#include <QString>
#include <functional>

#include "data/Interfaces.h"

class QWidget;

namespace vx {

// "Text Files (*.txt)|*.txt|DOS export files(*.prn)|*.prn" -> the Qt form
// "Text Files (*.txt);;DOS export files(*.prn)": the descriptions are kept,
// the patterns after each "|" are what Qt reads from them.
QString QtFilter(std::string_view filter);

class QtPrompter final : public Prompter {
  public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    // While `closing` says that the program is closing, no box is shown:
    // nobody may be left to answer it, and a box would hold the program up.
    // Messages go to `log` instead; questions are answered No (Cancel, no
    // file) and logged as not asked.
    void SetClosing(std::function<bool()> closing, Trace* log);

    void Warning(std::string_view text, bool beep) override;
    void Error(std::string_view text) override;
    void Information(std::string_view text) override;
    void Message(BoxKind kind, std::string_view caption, std::string_view text) override;
    bool AskYesNo(std::string_view text, BoxKind kind, bool beep) override;
    bool AskOkCancel(std::string_view text, BoxKind kind) override;
    std::optional<std::string> AskSaveFileName(std::string_view title, std::string_view filter,
                                               std::string_view initialPath) override;
    std::optional<std::string> AskOpenFileName(std::string_view title, std::string_view filter,
                                               std::string_view initialPath) override;

  private:
    bool Closing() const { return closing_ && closing_(); }
    // True when the program is closing and `text` went to the log.
    bool LoggedInstead(std::string_view text, bool question) const;

    QWidget* parent_;
    std::function<bool()> closing_;
    Trace* log_ = nullptr;
};

}  // namespace vx
