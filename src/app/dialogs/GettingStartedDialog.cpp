/*
 * Builds the getting-started help as HTML and shows it in a read-only browser dialog.
 * GettingStartedText fills three placeholders: an optional demo paragraph, and the settings file
 * and measurement folder, each escaped and set in code tags. The browser is empty until SetPlaces
 * is called; each call replaces the whole text.
 */
#include "app/dialogs/GettingStartedDialog.h"

#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vx {

namespace {

// Escaping comes before wrapping, so a path holding '<' or '&' shows literally instead of being
// read as markup.
QString Code(const QString& text) {
    return QStringLiteral("<code>%1</code>").arg(text.toHtmlEscaped());
}

}  // namespace

QString GettingStartedText(const GettingStartedPlaces& places) {
    QString demo;
    // An empty demo device leaves demo empty, so the first placeholder drops the whole paragraph.
    if (!places.DemoDevice.isEmpty())
        demo = QStringLiteral(
                   "<p>In the demo the instrument is the simulator on %1: press Download "
                   "and watch it read out.</p>")
                   .arg(Code(places.DemoDevice));
    // The multi-argument arg replaces the placeholders in one pass, so a '%2' inside the demo text
    // or a path is not substituted again.
    return QStringLiteral(
               "<h2>Getting started</h2>"
               "<h3>1. Open a measurement file</h3>"
               "<p><b>File &rsaquo; Open...</b> (Ctrl+O) opens a measurement file set "
               "(<code>NAME.VX8</code> and its companions). The series selection follows: "
               "choose the casts and the measurements to show; <b>File &rsaquo; Set "
               "range...</b> (Ctrl+R) changes them later. <b>View &rsaquo; List</b> (F5) "
               "shows every measurement.</p>"
               "<h3>2. Read an instrument</h3>"
               "<p><b>View &rsaquo; Instrument</b> (F6) shows the terminal of the instrument "
               "link; keys typed there go to the instrument (<code>I</code> wakes it). Choose "
               "the instrument's port in the communication settings (<b>Setup</b> on the "
               "instrument page), then press <b>Download</b>: the program wakes the "
               "instrument, reads its memory, asks for a file name and opens the new file. "
               "<b>Log</b> records what the instrument measures now.</p>"
               "%1"
               "<h3>3. Look at the graphs</h3>"
               "<p>The toolbar's <b>Depth graph</b> and <b>Time graph</b> draw two channels "
               "one above the other; <b>View &rsaquo; Graph</b> chooses the pair or the T-S "
               "diagram. Drag to the right with the left mouse button to zoom, to the left "
               "to undo; drag with the right button to move a zoomed graph. "
               "<b>Multigraph</b> shows every channel in one chart, and <b>View &rsaquo; "
               "Tables</b> the values at standard depths and temperatures.</p>"
               "<h3>4. Export</h3>"
               "<p><b>File &rsaquo; Export &rsaquo; List</b> (Ctrl+E) writes the measurements "
               "as a text list; Ctrl+C on a graph copies it as a picture. A whole folder of "
               "files is listed with <code>vx800w export FOLDER</code>, or without a window "
               "with <code>vx800 export FOLDER</code>.</p>"
               "<h3>5. Where settings and files live</h3>"
               "<ul>"
               "<li>Settings: %2. The program writes it as you change things and when it "
               "ends.</li>"
               "<li>Measurement files: %3 (where File &rsaquo; Open starts: the folder of the file "
               "opened last). A file set is "
               "<code>NAME.VX8</code> with <code>.OX2</code>, <code>.OP2</code>, "
               "<code>.GP2</code>, <code>.RF2</code> and <code>.INI</code> beside it; before a "
               "file is overwritten, the old one is kept as <code>NAME.~VX8</code> (then "
               "<code>~VX8~1</code> and on).</li>"
               "</ul>")
        .arg(demo, Code(places.SettingsFile), Code(places.MeasurementFolder));
}

GettingStartedDialog::GettingStartedDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TdlgGettingStarted"));
    setWindowTitle(QString::fromLatin1(kCaption));
    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("Text"));
    // With link opening off, a clicked link only emits anchorClicked and the page stays as it is.
    text_->setOpenLinks(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it closes the dialog the same way Escape does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* all = new QVBoxLayout(this);
    all->addWidget(text_, 1);
    all->addWidget(buttons);
    resize(560, 620);
}

// Builds the HTML anew from places on every call.
void GettingStartedDialog::SetPlaces(const GettingStartedPlaces& places) {
    text_->setHtml(GettingStartedText(places));
}

}  // namespace vx
