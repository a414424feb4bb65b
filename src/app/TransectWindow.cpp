/*
 * Opens a section chart for a plan in a self-deleting dialog with Close, Print... and Save
 * picture... buttons. Print only emits printRequested, leaving printing to whatever is connected.
 * Save picture asks the session's prompter for a name and renders the plan.
 */
#include "app/TransectWindow.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "charts/SectionChart.h"

namespace vx {
namespace {

constexpr const char* kPictureFilter =
    "PNG picture (*.png)|*.png|SVG picture (*.svg)|*.svg|PDF file (*.pdf)|*.pdf";

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TransectWindow::TransectWindow(const Session& like, SectionPlan plan, QWidget* parent)
    : QDialog(parent), like_(like) {
    setObjectName(QStringLiteral("TransectWindow"));
    setWindowTitle(QStringLiteral("Section: ") + QString::fromStdString(plan.Title));
    // The window is destroyed when closed, so it must not be used afterwards; like_ is only a
    // reference, so the Session must outlive the window.
    setAttribute(Qt::WA_DeleteOnClose);
    chart_ = new SectionChart(this);
    chart_->SetPlan(std::move(plan));
    auto* print = Button(tr("&Print..."), "Print", this);
    auto* save = Button(tr("&Save picture..."), "Save", this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(print, QDialogButtonBox::ActionRole);
    buttons->addButton(save, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(print, &QPushButton::clicked, this, [this] { emit printRequested(); });
    connect(save, &QPushButton::clicked, this, [this] { SavePicture(); });
    auto* all = new QVBoxLayout(this);
    all->addWidget(chart_, 1);
    all->addWidget(buttons);
    resize(960, 680);
}

void TransectWindow::SavePicture() {
    const std::optional<std::string> name =
        like_.Ui().AskSaveFileName("Save section as", kPictureFilter, "SECTION.png");
    if (!name)
        return;
    QString error;
    // Rendered at the chart's current on-screen size; a failure shows the error text through the
    // session's prompter.
    if (!RenderSection(chart_->Plan(), chart_->size(), QString::fromStdString(*name), &error))
        like_.Ui().Error(error.toStdString());
}

}  // namespace vx
