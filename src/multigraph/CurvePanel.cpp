/*
 * Builds one grid row per curve, in curve order: a colour dot, a tick box and a read-only value
 * field. ShowTable refills the captions, ticks and enabled state; SetColour repaints a dot;
 * ShowValues and ClearValues fill or empty the fields. curveToggled is emitted only from a box's
 * clicked signal, that is, only when the user clicks.
 */
#include "multigraph/CurvePanel.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include "multigraph/MultigraphTexts.h"

namespace vx {
namespace {

constexpr int kDotSize = 12;

// Drawing the ellipse at 0.5 with size kDotSize - 1 keeps its 1-pixel outline inside the pixmap.
QPixmap DotPixmap(const QColor& colour) {
    QPixmap p(kDotSize, kDotSize);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0.5, 0.5, kDotSize - 1, kDotSize - 1));
    return p;
}

}  // namespace

CurvePanel::CurvePanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Select active graphs"), parent) {
    setToolTip(QStringLiteral("Graph visibility selection and legend"));
    auto* grid = new QGridLayout(this);
    // Each field is as wide as the sample text "-00000.000" plus 8 pixels.
    const int fieldWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("-00000.000")) + 8;
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        const Curve c = CurveAt(k);
        auto* dot = new QLabel(this);
        // Each dot starts black until SetColour gives it the curve's colour.
        dot->setPixmap(DotPixmap(Qt::black));
        auto* box = new QCheckBox(this);
        auto* field = new QLineEdit(this);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        field->setFixedWidth(fieldWidth);
        field->setAlignment(Qt::AlignRight);
        const int row = static_cast<int>(k);
        grid->addWidget(dot, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(field, row, 2);
        dots_[k] = dot;
        boxes_[k] = box;
        fields_[k] = field;
        // clicked, not toggled: only the user's choice is remembered.
        connect(box, &QCheckBox::clicked, this, [this, c](bool on) { emit curveToggled(c, on); });
    }
}

void CurvePanel::ShowTable(const CurveTable& table, const std::array<bool, kCurveCount>& checked) {
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        QCheckBox* box = boxes_[k];
        // Blocks the box's signals while setChecked and setText run, so refilling the panel emits
        // nothing.
        const QSignalBlocker quiet(box);
        box->setText(QString::fromStdString(table[k].Caption));
        box->setChecked(checked[k]);
        // The depth curve is always drawn.
        box->setEnabled(table[k].Available && CurveAt(k) != Curve::Depth);
    }
}

void CurvePanel::SetColour(Curve c, const QColor& colour) {
    dots_[CurveIndex(c)]->setPixmap(DotPixmap(colour));
}

void CurvePanel::ShowValues(const CurveValues& values, const CurveTable& table, char separator) {
    for (std::size_t k = 0; k < kCurveCount; ++k) {
        const std::string text =
            table[k].Available ? ValueFieldText(values[k], table[k].Decimals, separator) : "";
        fields_[k]->setText(QString::fromStdString(text));
    }
}

void CurvePanel::ClearValues() {
    for (QLineEdit* f : fields_)
        f->clear();
}

}  // namespace vx
