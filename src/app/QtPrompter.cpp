#include "app/QtPrompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace vx {

namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The program's texts end lines with CR (and CR LF); a message box wants LF.
QString BoxText(std::string_view s) {
    QString t = Q(s);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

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

void QtPrompter::Warning(std::string_view text, bool beep) {
    if (beep)
        QApplication::beep();
    QMessageBox::warning(parent_, Caption(), BoxText(text));
}

void QtPrompter::Error(std::string_view text) {
    QMessageBox::critical(parent_, Caption(), BoxText(text));
}

void QtPrompter::Information(std::string_view text) {
    QMessageBox::information(parent_, Caption(), BoxText(text));
}

void QtPrompter::Message(BoxKind kind, std::string_view caption, std::string_view text) {
    QMessageBox box(kind == BoxKind::Confirmation ? QMessageBox::Information : IconOf(kind),
                    Q(caption), BoxText(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtPrompter::AskYesNo(std::string_view text, BoxKind kind, bool beep) {
    if (beep)
        QApplication::beep();
    QMessageBox box(IconOf(kind), Caption(), BoxText(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    return box.exec() == QMessageBox::Yes;
}

bool QtPrompter::AskOkCancel(std::string_view text, BoxKind kind) {
    QMessageBox box(IconOf(kind), Caption(), BoxText(text), QMessageBox::Ok | QMessageBox::Cancel,
                    parent_);
    return box.exec() == QMessageBox::Ok;
}

std::optional<std::string> QtPrompter::AskSaveFileName(std::string_view title,
                                                       std::string_view filter,
                                                       std::string_view initialPath) {
    // The program asks its own overwrite questions.
    const QString name =
        QFileDialog::getSaveFileName(parent_, Q(title), Q(initialPath), QtFilter(filter), nullptr,
                                     QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> QtPrompter::AskOpenFileName(std::string_view title,
                                                       std::string_view filter,
                                                       std::string_view initialPath) {
    const QString name =
        QFileDialog::getOpenFileName(parent_, Q(title), Q(initialPath), QtFilter(filter));
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

}  // namespace vx
