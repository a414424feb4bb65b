/*
 * Shows quality-test results for the set as a table. First come per-test, per-channel rows, summed
 * over every series. Then come per-channel rows of the flags as they stand, with the number set by
 * hand. Only rows with a nonzero count are shown. Below the table are the thresholds as JSON and a
 * status line. Run calls the caller's callback and then rebuilds everything through Refresh.
 */
#include "app/dialogs/QcSummaryDialog.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "graphs/QcStyle.h"
#include "processing/QcTests.h"

namespace vx {
namespace {

// The flag columns, in their order of meaning.
constexpr const std::array<uint8_t, 5>& kColumns = kQcFlagValues;

// A value outside the six cases gives an empty caption.
QString TestCaption(QcTest t) {
    switch (t) {
        case QcTest::GrossRange:
            return QStringLiteral("Gross range");
        case QcTest::Spike:
            return QStringLiteral("Spike");
        case QcTest::RateOfChange:
            return QStringLiteral("Rate of change");
        case QcTest::FlatLine:
            return QStringLiteral("Flat line");
        case QcTest::DensityInversion:
            return QStringLiteral("Density inversion");
        case QcTest::PressureIncrease:
            return QStringLiteral("Pressure increase");
    }
    return QString();
}

// Adds element by element; both arrays have the same QcCounts size.
void AddCounts(QcCounts& sum, const QcCounts& add) {
    for (std::size_t k = 0; k < sum.size(); ++k)
        sum[k] += add[k];
}

// True as soon as any flag count is nonzero.
bool AnyCount(const QcCounts& c) {
    for (int n : c)
        if (n != 0)
            return true;
    return false;
}

}  // namespace

// qc_ is held by reference, so the SetQc must outlive the dialog. The Close button has the
// rejected role, so it closes through reject().
QcSummaryDialog::QcSummaryDialog(const SetQc& qc, std::function<bool(std::string&)> run,
                                 QWidget* parent)
    : QDialog(parent), qc_(qc), runTests_(std::move(run)) {
    setWindowTitle(QString::fromLatin1(kCaption));
    table_ = new QTableWidget(this);
    table_->setColumnCount(2 + static_cast<int>(kColumns.size()));
    QStringList headings{QStringLiteral("Test"), QStringLiteral("Channel")};
    for (uint8_t f : kColumns)
        headings << QString::fromUtf8(QcFlagWord(f));
    table_->setHorizontalHeaderLabels(headings);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    thresholds_ = new QPlainTextEdit(this);
    thresholds_->setReadOnly(true);
    thresholds_->setMaximumHeight(110);
    status_ = new QLabel(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    run_ = buttons->addButton(QStringLiteral("&Run tests"), QDialogButtonBox::ActionRole);
    connect(run_, &QPushButton::clicked, this, &QcSummaryDialog::Run);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Samples per flag:"), this));
    layout->addWidget(table_, 1);
    layout->addWidget(new QLabel(QStringLiteral("Thresholds in use:"), this));
    layout->addWidget(thresholds_);
    layout->addWidget(status_);
    layout->addWidget(buttons);
    resize(720, 520);
    Refresh();
}

QString QcSummaryDialog::Thresholds() const {
    return thresholds_->toPlainText();
}

// setRowCount(0) empties the table first, so repeated calls rebuild it rather than adding more
// rows. For example, a test that flagged 3 samples of one channel gives one row, and a channel
// with all counts zero gives none.
void QcSummaryDialog::Refresh() {
    // Per test and channel summed over the series, then per channel as the
    // flags stand ("All tests", hand-set flags included).
    std::array<std::array<QcCounts, kQcChannelCount>, kQcTestCount> byTest{};
    std::array<QcCounts, kQcChannelCount> byChannel{};
    std::array<int, kQcChannelCount> hand{};
    for (const SeriesQc& s : qc_.Series()) {
        for (int t = 0; t < kQcTestCount; ++t)
            for (int c = 0; c < kQcChannelCount; ++c)
                AddCounts(byTest[t][c], s.TestCounts[t][c]);
        for (int c = 0; c < kQcChannelCount; ++c) {
            AddCounts(byChannel[c], s.ChannelCounts(kQcChannels[c]));
            hand[c] += s.HandSet[c];
        }
    }
    table_->setRowCount(0);
    const auto addRow = [this](const QString& test, const QString& channel, const QcCounts& n) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        table_->setItem(row, 0, new QTableWidgetItem(test));
        table_->setItem(row, 1, new QTableWidgetItem(channel));
        for (std::size_t k = 0; k < kColumns.size(); ++k) {
            // QcCounts is indexed by flag value, so column k shows n[kColumns[k]], not n[k].
            auto* item = new QTableWidgetItem(QString::number(n[kColumns[k]]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            const std::optional<std::uint32_t> rgb = QcFlagRgb(kColumns[k]);
            // Colored only when the count is above 0 and QcFlagRgb has a colour for that flag.
            if (n[kColumns[k]] > 0 && rgb)
                item->setBackground(QColor::fromRgb(*rgb));
            table_->setItem(row, 2 + static_cast<int>(k), item);
        }
    };
    for (int t = 0; t < kQcTestCount; ++t)
        for (int c = 0; c < kQcChannelCount; ++c)
            if (AnyCount(byTest[t][c]))
                addRow(TestCaption(kQcTests[t]),
                       QString::fromUtf8(QcChannelCaption(kQcChannels[c])), byTest[t][c]);
    for (int c = 0; c < kQcChannelCount; ++c)
        if (AnyCount(byChannel[c]))
            addRow(hand[c] > 0 ? QStringLiteral("All tests (%1 set by hand)").arg(hand[c])
                               : QStringLiteral("All tests"),
                   QString::fromUtf8(QcChannelCaption(kQcChannels[c])), byChannel[c]);
    table_->resizeColumnsToContents();

    // Without stored thresholds, a note takes the place of the JSON.
    const std::optional<QcConfig>& used = qc_.File().Thresholds;
    thresholds_->setPlainText(used ? QString::fromStdString(QcConfigJson(*used))
                                   : QStringLiteral("(the tests have not run on this file)"));
}

// An empty callback counts as a failure, and the status then shows the still-empty error. The
// table is refreshed whether or not the run succeeds.
void QcSummaryDialog::Run() {
    std::string error;
    const bool ok = runTests_ && runTests_(error);
    status_->setText(ok ? QString() : QString::fromStdString(error));
    Refresh();
}

}  // namespace vx
