/*
 * Wraps the widget-free ColourDialog model in a window with one label, swatch and picker button
 * per colour id. Every change goes through the model, either a picked colour or Default, and
 * ShowSwatches then repaints all swatches from it. Nothing reaches the store until OK, where the
 * model's Ok writes the colours and returns the settings kept in chosen_. Picker is a replaceable
 * function, so the colour source can change without touching the swatches or buttons.
 */
#include "app/dialogs/ColourDialogWindow.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/UnitDialogs.h"

namespace vx {

namespace {

// Relies on the colour ids being numbered 0 to kColourCount - 1, in loop order.
ColourId IdAt(std::size_t k) {
    return static_cast<ColourId>(k);
}

QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

ColourDialogWindow::ColourDialogWindow(const ColourSettings& current, std::int32_t buttonFaceBgr,
                                       std::string_view oxygenUnit, SettingsStore& store,
                                       QWidget* parent)
    : QDialog(parent), model_(current, buttonFaceBgr), store_(store), chosen_(current) {
    setObjectName(QStringLiteral("ColourDialogWindow"));
    setWindowTitle(QString::fromLatin1(kColourDialogCaption));
    // QColorDialog returns an invalid colour when the user cancels; that becomes nullopt.
    Picker = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        if (!c.isValid())
            return std::nullopt;
        return c;
    };

    auto* grid = new QGridLayout;
    for (std::size_t k = 0; k < kColourCount; ++k) {
        const ColourId id = IdAt(k);
        const QString name = Latin1(ColourName(id));
        auto* label = new QLabel(QString::fromStdString(ColourLabel(id, oxygenUnit)), this);
        auto* swatch = new QFrame(this);
        swatch->setObjectName(QStringLiteral("shp") + name);
        swatch->setFrameShape(QFrame::Box);
        swatch->setAutoFillBackground(true);
        swatch->setMinimumSize(48, 20);
        // The dialog filters the swatch's mouse events, so clicking a swatch opens the picker just
        // as its button does.
        swatch->installEventFilter(this);
        swatches_[k] = swatch;
        auto* button = new QPushButton(QStringLiteral("..."), this);
        button->setObjectName(QStringLiteral("btn") + name);
        // id is captured by value, so each button opens the picker for its own colour.
        connect(button, &QPushButton::clicked, this, [this, id] { PickFor(id); });
        const int line = static_cast<int>(k);
        grid->addWidget(label, line, 0);
        grid->addWidget(swatch, line, 1);
        grid->addWidget(button, line, 2);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton(tr("&Default"), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QStringLiteral("btnDefault"));
    connect(defaults, &QPushButton::clicked, this, [this] {
        model_.Defaults();
        ShowSwatches();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(buttons);

    ShowSwatches();
}

void ColourDialogWindow::ShowSwatches() {
    for (std::size_t k = 0; k < kColourCount; ++k) {
        QPalette p = swatches_[k]->palette();
        // The Window role is what autoFillBackground paints, which is why the constructor turned
        // that on for each swatch.
        p.setColor(QPalette::Window, Swatch(IdAt(k)));
        swatches_[k]->setPalette(p);
    }
}

void ColourDialogWindow::PickFor(ColourId id) {
    // Validity is checked again because a replaced Picker may return an invalid colour. Without a
    // valid pick, neither the model nor the swatches change.
    if (const std::optional<QColor> c = Picker(Swatch(id)); c && c->isValid()) {
        model_.Pick(id, BgrFromColour(*c));
        ShowSwatches();
    }
}

bool ColourDialogWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only a button release is acted on, so a press alone opens nothing. Every other event goes on
    // to QDialog's filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (std::size_t k = 0; k < kColourCount; ++k) {
            QFrame* swatch = swatches_[k];
            // The press may have started in the swatch and the mouse left it.
            if (watched == swatch && mouse->button() == Qt::LeftButton &&
                swatch->rect().contains(mouse->position().toPoint())) {
                PickFor(IdAt(k));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ColourDialogWindow::accept() {
    chosen_ = model_.Ok(store_);
    QDialog::accept();
}

bool RunColorDialog(QWidget* parent, AppSettings& values, SettingsStore& store) {
    // The oxygen unit's item text for the stored unit, used in the label of the oxygen curve.
    const std::string_view oxygenUnit =
        kOxUnitItems[static_cast<std::size_t>(OxUnitItemOf(values.OxUnit))];
    ColourDialogWindow dlg(ColoursFrom(values), ButtonFaceBgr(), oxygenUnit, store, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Only reached on OK; after Cancel, `values` stays as it was.
    ColoursInto(dlg.Chosen(), values);
    return true;
}

}  // namespace vx
