/*
 * Shows the legend as a column of plain-text labels: the lines from LegendLines, then any extra
 * lines. Refresh rewrites the labels it already has and adds or deletes labels only at the end, so
 * it can be called again and again. SetExtraLines refreshes only when the list changes. Lines
 * reads the label texts back.
 */
#include "views/LegendPanel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "views/LegendText.h"

namespace vx {

LegendPanel::LegendPanel(const Session& s, const ViewState& state, QWidget* parent)
    : QFrame(parent), s_(s), state_(state), layout_(new QVBoxLayout(this)) {
    setFrameShape(QFrame::StyledPanel);
    layout_->setSpacing(0);
    Refresh();
}

QStringList LegendPanel::Lines() const {
    QStringList lines;
    for (const QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        lines << label->text();
    return lines;
}

void LegendPanel::SetExtraLines(const std::vector<std::string>& lines) {
    if (lines == extra_)
        return;
    extra_ = lines;
    Refresh();
}

void LegendPanel::Refresh() {
    std::vector<std::string> lines = LegendLines(s_, state_);
    lines.insert(lines.end(), extra_.begin(), extra_.end());
    // One label per line; a line count that changes (positions come and
    // go with the GPS display) adds or removes labels at the end.
    QList<QLabel*> labels = findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    // Deleting a label also takes it out of the layout, so the layout needs no separate removal.
    while (labels.size() > static_cast<qsizetype>(lines.size()))
        delete labels.takeLast();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const QString text = QString::fromStdString(lines[i]);
        if (static_cast<qsizetype>(i) < labels.size()) {
            labels[static_cast<qsizetype>(i)]->setText(text);
        } else {
            auto* label = new QLabel(text, this);
            // Plain text, so characters in file names or positions that look like markup show as
            // they are.
            label->setTextFormat(Qt::PlainText);
            layout_->addWidget(label);
        }
    }
    // Shown or hidden again on every refresh, so a change to the legend option takes effect on the
    // next Refresh.
    setVisible(state_.Legend);
}

}  // namespace vx
