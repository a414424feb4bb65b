/*
 * Two parsers of dialog text, both trimming blanks first and returning an empty optional when the
 * text is no number.
 */
#include "app/dialogs/NumberText.h"

#include "data/SettingsRegistry.h"

namespace vx {

std::optional<double> NumberOfText(const QString& text) {
    // Normalising the separator first lets "3,5" and "3.5" read the same.
    return ParseDecimalText(NormaliseDecimalSeparator(text.trimmed().toStdString()));
}

std::optional<int> IntegerOfText(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace vx
