// Message boxes and file dialogs of the desktop program.
#pragma once

#include <QString>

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
    QWidget* parent_;
};

}  // namespace vx
