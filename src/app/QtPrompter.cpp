/*
 * Shows the program's messages, questions and file dialogs with Qt's QMessageBox and QFileDialog,
 * parented to parent_ and mostly captioned with the application's display name. Each public method
 * first calls LoggedInstead: while the callback given to SetClosing returns true, the text goes to
 * the trace as one line and the method returns at once, so messages show nothing, questions give
 * false and file dialogs give no name. Texts are read as UTF-8, and their CR or CR LF line ends
 * become LF before display.
 */
#include "app/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <string>
#include <utility>

namespace vx {

namespace {

// Reads the view as UTF-8 with its explicit length, so the view needs no terminating NUL.
QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The program's texts end lines with CR (and CR LF); a message box wants LF.
QString BoxText(std::string_view s) {
    QString t = Q(s);
    // CR LF is replaced first; replacing lone CR first would turn each CR LF into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

// Confirmation, and any value outside the listed cases, falls through to the question-mark icon.
QMessageBox::Icon IconOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::Information:
            return QMessageBox::Information;
        case BoxKind::Warning:
            return QMessageBox::Warning;
        case BoxKind::Error:
            return QMessageBox::Critical;
        case BoxKind::Confirmation:
            break;
    }
    return QMessageBox::Question;
}

QString Caption() {
    return QApplication::applicationDisplayName();
}

}  // namespace

// Pairs the |-separated parts as description and patterns. Each ';' between patterns becomes the
// space Qt expects, and a description without '(' gets the patterns appended, so "All|*.csv;*.txt"
// gives "All (*.csv *.txt)". An odd last part has no partner and is dropped. A filter with no '|'
// is passed through whole, and an empty one gives an empty string.
QString QtFilter(std::string_view filter) {
    const QStringList parts = Q(filter).split(QChar('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(QChar(';'), QChar(' '));
        // Qt takes the patterns from the parentheses of the description.
        if (!description.contains(QChar('(')))
            description += QStringLiteral(" (") + patterns + QChar(')');
        out << description;
    }
    if (out.isEmpty() && !filter.empty())
        out << Q(filter);
    return out.join(QStringLiteral(";;"));
}

void QtPrompter::SetClosing(std::function<bool()> closing, Trace* log) {
    closing_ = std::move(closing);
    log_ = log;
}

// Line ends are flattened so the entry stays on one trace line: "A\r\nB" and "A\nB" both become "A
// B". Without a log the text is dropped, but true is still returned, so no box appears while
// closing.
bool QtPrompter::LoggedInstead(std::string_view text, bool question) const {
    if (!Closing())
        return false;
    if (log_) {
        std::string line = question ? "Not asked while closing: " : "";
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' || text[i] == '\n') {
                if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
                    ++i;
                line += ' ';
            } else {
                line += text[i];
            }
        }
        log_->Line(line);
    }
    return true;
}

void QtPrompter::Warning(std::string_view text, bool beep) {
    if (LoggedInstead(text, false))
        return;
    if (beep)
        QApplication::beep();
    QMessageBox::warning(parent_, Caption(), BoxText(text));
}

void QtPrompter::Error(std::string_view text) {
    if (LoggedInstead(text, false))
        return;
    QMessageBox::critical(parent_, Caption(), BoxText(text));
}

void QtPrompter::Information(std::string_view text) {
    if (LoggedInstead(text, false))
        return;
    QMessageBox::information(parent_, Caption(), BoxText(text));
}

void QtPrompter::Message(BoxKind kind, std::string_view caption, std::string_view text) {
    // Caption and text are logged as "caption: text"; unlike the other boxes, this one shows the
    // given caption rather than the application's name.
    if (LoggedInstead(std::string(caption) + ": " + std::string(text), false))
        return;
    // Confirmation gets the information icon here, while the question methods get the question
    // mark for it from IconOf.
    QMessageBox box(kind == BoxKind::Confirmation ? QMessageBox::Information : IconOf(kind),
                    Q(caption), BoxText(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtPrompter::AskYesNo(std::string_view text, BoxKind kind, bool beep) {
    if (LoggedInstead(text, true))
        return false;
    if (beep)
        QApplication::beep();
    QMessageBox box(IconOf(kind), Caption(), BoxText(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompter::AskOkCancel(std::string_view text, BoxKind kind) {
    if (LoggedInstead(text, true))
        return false;
    QMessageBox box(IconOf(kind), Caption(), BoxText(text), QMessageBox::Ok | QMessageBox::Cancel,
                    parent_);
    return box.exec() == QMessageBox::Ok;
}

std::optional<std::string> QtPrompter::AskSaveFileName(std::string_view title,
                                                       std::string_view filter,
                                                       std::string_view initialPath) {
    if (LoggedInstead(title, true))
        return std::nullopt;
    // The program asks its own overwrite questions.
    const QString name =
        QFileDialog::getSaveFileName(parent_, Q(title), Q(initialPath), QtFilter(filter), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    // An empty name means the dialog was cancelled and becomes nullopt; toStdString gives the
    // chosen path as UTF-8.
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> QtPrompter::AskOpenFileName(std::string_view title,
                                                       std::string_view filter,
                                                       std::string_view initialPath) {
    if (LoggedInstead(title, true))
        return std::nullopt;
    const QString name =
        QFileDialog::getOpenFileName(parent_, Q(title), Q(initialPath), QtFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

}  // namespace vx
