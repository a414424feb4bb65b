/*
 * Tests the dialog that picks a profile output format from an 18-row list, what to send (a down-
 * or up-cast, or all selected measurements) and whether to write a file or send over the link. The
 * first tests check the format names, the content some formats force, and how each button closes
 * the dialog. Later tests hand the dialog a plan source that calls PlanProfile on a loaded
 * session. Changing the thinning, format or UTC offset re-plans, and the count and deviation
 * labels, the check list, the chart and both send buttons follow the new plan. A failed check,
 * such as too many points, or text that is not an offset keeps both buttons disabled.
 */
#include <gtest/gtest.h>

#include <qcustomplot.h>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>

#include "DialogDriver.h"
#include "app/dialogs/FileCommentDialog.h"
#include "data/ChannelCatalogue.h"
#include "opendata/ExportChoices.h"
#include "seawater/SelectionOps.h"
#include "support/ProfileCast.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using test::Child;

// Button 0 names the cast direction, and button 1 stands for all selected measurements.
QRadioButton* Content(const QWidget& d, int i) {
    return Child<QGroupBox>(d, "rgContent")->findChildren<QRadioButton*>().at(i);
}

TEST(FileCommDlgTest, TheChooserItsContentAndItsButtons) {
    // A default Link is not usable, so btnComm stays disabled.
    FileCommentDialog d(1, false, {});
    EXPECT_EQ(d.windowTitle(), "Output to");
    auto* list = Child<QListWidget>(d, "lbFormat");
    ASSERT_EQ(list->count(), 18);
    EXPECT_EQ(list->item(0)->text(), "EM1002 / EM3000 (.DCT)");
    EXPECT_EQ(list->item(7)->text(), "NavLab CDT profile (.txt)");
    EXPECT_EQ(list->item(8)->text(), "Binary Atlas Krupp (.txt)");
    EXPECT_EQ(list->item(17)->text(), "miniSVS Format 3 (.txt)");
    EXPECT_EQ(d.Format(), 1);
    EXPECT_EQ(Content(d, 0)->text(), "Down-cast");
    EXPECT_EQ(Content(d, 1)->text(), "All selected measurements");
    EXPECT_EQ(d.Content(), ProfileContent::Cast);
    EXPECT_FALSE(Child<QPushButton>(d, "btnComm")->isEnabled()) << "no auxiliary port";

    // The SSP datagram takes all selected measurements.
    list->setCurrentRow(3);
    // Row 3 forces All. After Cast is clicked back and row 4 is chosen, the content reads Cast
    // again.
    EXPECT_EQ(d.Content(), ProfileContent::All);
    Content(d, 0)->click();
    list->setCurrentRow(4);
    EXPECT_EQ(d.Content(), ProfileContent::Cast);

    // btnFile accepts the dialog, and Format() then gives the current row.
    Child<QPushButton>(d, "btnFile")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Chosen(), FileCommentDialog::Target::File);
    EXPECT_EQ(d.Format(), 4);
}

TEST(FileCommDlgTest, AnUpCastAndANetworkLink) {
    FileCommentDialog::Link link;
    link.Usable = true;
    link.Network = true;
    link.Address = QStringLiteral("192.0.2.20");
    // With stored format 3 and the up-cast flag, the first button reads Up-cast and All is forced
    // again. A usable network link shows its Address as the button text.
    FileCommentDialog d(3, true, link);
    EXPECT_EQ(Content(d, 0)->text(), "Up-cast");
    EXPECT_EQ(d.Content(), ProfileContent::All) << "stored format SSP";
    auto* comm = Child<QPushButton>(d, "btnComm");
    EXPECT_TRUE(comm->isEnabled());
    EXPECT_EQ(comm->text(), "192.0.2.20");
    comm->click();
    EXPECT_EQ(d.Chosen(), FileCommentDialog::Target::CommPort);
    // A stored format beyond the 18 rows falls back to row 0.
    FileCommentDialog outside(99, false, link);
    EXPECT_EQ(outside.Format(), 0);
}

// A cast of 2000 samples every 0.5 m whose sound velocity is known at every
// depth: more than the SIS receiver's 1000 points.
double GeneratedVelocity(double z) {
    // Over depths 1 to 1000.5, the exponential term falls from about 19.8 to nearly 0 and the
    // linear term rises to about 17. The sine adds a 0.05 m/s ripple, well inside the 0.2 m/s that
    // thinning may leave out.
    return 1480.0 + 20.0 * std::exp(-z / 100.0) + 0.017 * z + 0.05 * std::sin(z);
}

TEST(FileCommDlgTest, ThePreviewShowsWhatGoesOutAndTheButtonsFollowTheChecks) {
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    std::vector<test::CastRow> rows;
    for (int k = 0; k < 2000; ++k) {
        // k from 0 to 1999 gives depths 1.0, 1.5, ..., 1000.5.
        const double z = 1.0 + 0.5 * k;
        rows.push_back({z, 10.0, 35.0, 40.0, GeneratedVelocity(z)});
    }
    const std::string base = dir / "GEN";
    ASSERT_TRUE(test::WriteCastRows(base, rows));
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    LoadOptionalHeadings(cat, s, base);
    s.Settings.DepthType = 0;  // depth is the pressure written
    SelectWholeSeries(s, 1);

    FileCommentDialog::Link link;
    link.Usable = true;
    FileCommentDialog d(profile::AsvpSis, false, link);
    // Each re-plan passes the dialog's current format, content and thin flag to PlanProfile for
    // this session.
    d.SetPlanSource([&](const FileCommentDialog::PlanChoices& c) {
        PlanRequest r;
        r.Format = c.Format;
        r.Content = c.Content;
        r.Thin = c.Thin;
        return PlanProfile(s, cat, r);
    });
    auto* thin = Child<QCheckBox>(d, "cbThin");
    auto* file = Child<QPushButton>(d, "btnFile");
    auto* comm = Child<QPushButton>(d, "btnComm");
    auto* counts = Child<QLabel>(d, "lblCounts");
    auto* checks = Child<QListWidget>(d, "lbChecks");
    auto* plot = Child<QCustomPlot>(d, "plotPreview");
    // Collects the check-list lines that begin with "FAILED".
    const auto failures = [&] {
        QStringList f;
        for (int i = 0; i < checks->count(); ++i)
            if (checks->item(i)->text().startsWith("FAILED"))
                f << checks->item(i)->text();
        return f;
    };

    // Unthinned, the whole cast is more than the receiver takes.
    EXPECT_TRUE(thin->isEnabled());
    EXPECT_FALSE(thin->isChecked());
    EXPECT_EQ(counts->text(), "2000 of 2000 points sent; the receiver takes at most 1000");
    EXPECT_EQ(failures(), QStringList{"FAILED Points: 2000 rows; the receiver takes at most 1000: "
                                      "thin the profile"});
    EXPECT_FALSE(file->isEnabled());
    EXPECT_FALSE(comm->isEnabled());

    // Ticking thin re-plans the profile: at most 1000 points are kept, the failure clears and the
    // buttons come on.
    thin->click();
    const ProfilePlan& plan = d.Plan();
    ASSERT_TRUE(plan.Thinned);
    const std::size_t kept = plan.Sent.size();
    EXPECT_LE(kept, 1000u);
    EXPECT_EQ(counts->text(),
              QString::number(kept) + " of 2000 points sent; the receiver takes at most 1000");
    EXPECT_TRUE(failures().isEmpty()) << failures().join("\n").toStdString();
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(comm->isEnabled());
    EXPECT_EQ(plan.Sent.front().Depth, 1.0);
    EXPECT_EQ(plan.Sent.back().Depth, 1000.5);
    // Every point sent lies on the generator's profile, every point left out
    // within 0.2 m/s of the line between the points sent around it.
    for (const ProfilePoint& p : plan.Sent)
        EXPECT_NEAR(p.SoundVel, GeneratedVelocity(p.Depth), 1e-3);
    // For each of the 2000 depths, i walks forward to the sent pair a, b that brackets z. The
    // generator is then compared with the straight line between them. For example, with a at 1.0 m
    // and b at 3.0 m, z = 2.0 is checked against the midpoint of their velocities. The walk stays
    // inside Sent because the first and last depths are both kept.
    for (std::size_t i = 0, k = 0; k < 2000; ++k) {
        const double z = 1.0 + 0.5 * static_cast<double>(k);
        while (plan.Sent[i + 1].Depth < z)
            ++i;
        const ProfilePoint &a = plan.Sent[i], &b = plan.Sent[i + 1];
        const double line =
            a.SoundVel + (b.SoundVel - a.SoundVel) * (z - a.Depth) / (b.Depth - a.Depth);
        EXPECT_LE(std::abs(line - GeneratedVelocity(z)), 0.2 + 1e-3) << z;
    }
    auto* deviation = Child<QLabel>(d, "lblDeviation");
    // The text starting "Largest deviation 0." puts the worst left-out point below 1.
    EXPECT_TRUE(deviation->text().startsWith("Largest deviation 0."))
        << deviation->text().toStdString();
    // The chart: the whole profile and what is sent, depth down.
    ASSERT_EQ(plot->plottableCount(), 2);
    // Curve 0 holds every sample, and curve 1 only the points sent. The reversed y axis draws
    // depth downward to 1000.5.
    EXPECT_EQ(qobject_cast<QCPCurve*>(plot->plottable(0))->dataCount(), 2000);
    EXPECT_EQ(qobject_cast<QCPCurve*>(plot->plottable(1))->dataCount(), static_cast<int>(kept));
    EXPECT_TRUE(plot->yAxis->rangeReversed());
    EXPECT_NEAR(plot->yAxis->range().upper, 1000.5, 1e-9);

    // Sentences go point by point: nothing to thin.
    Child<QListWidget>(d, "lbFormat")->setCurrentRow(profile::FirstSentence + sonar::TryxNmea);
    EXPECT_FALSE(thin->isEnabled());
    EXPECT_FALSE(d.Plan().Thinned);
    EXPECT_TRUE(file->isEnabled());

    // Back on the grid format, the thin box's tick makes the plan send the same kept points again.
    Child<QListWidget>(d, "lbFormat")->setCurrentRow(profile::AsvpSis);
    file->click();
    EXPECT_EQ(d.Chosen(), FileCommentDialog::Target::File);
    EXPECT_EQ(d.Plan().Sent.size(), kept);
}

// The hand cast of support/ProfileCast, whose clock kept local time (no
// time-zone marker): the offset typed re-plans the preview, and one that is
// not an offset keeps the buttons off.
TEST(FileCommDlgTest, TheClocksOffsetFromUtc) {
    test::TempDir dir;
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.0};
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;
    const std::string base = dir / "CAST";
    ASSERT_TRUE(test::WriteProfileCast(base));
    s.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(s));
    LoadOptionalHeadings(cat, s, base);
    SelectWholeSeries(s, 1);

    FileCommentDialog::Link link;
    link.Usable = true;
    // No offset is remembered, so the field starts empty. SetUtcOffset comes before the plan
    // source, and installing the source plans at once with 120 minutes.
    FileCommentDialog d(profile::Usr, false, link);
    auto* offset = Child<QLineEdit>(d, "edUtcOffset");
    EXPECT_EQ(offset->text(), "") << "none remembered";
    d.SetUtcOffset(QStringLiteral("+02:00"));
    std::vector<std::optional<int>> asked;
    d.SetPlanSource([&](const FileCommentDialog::PlanChoices& c) {
        asked.push_back(c.UtcOffsetMinutes);
        PlanRequest r;
        r.Format = c.Format;
        r.Content = c.Content;
        r.UtcOffsetMinutes = c.UtcOffsetMinutes;
        return PlanProfile(s, cat, r);
    });
    auto* checks = Child<QListWidget>(d, "lbChecks");
    auto* error = Child<QLabel>(d, "lblUtcOffsetError");
    auto* file = Child<QPushButton>(d, "btnFile");
    auto* comm = Child<QPushButton>(d, "btnComm");
    const auto time = [&] {
        for (int i = 0; i < checks->count(); ++i)
            if (checks->item(i)->text().contains(" Time"))
                return checks->item(i)->text();
        return QString();
    };
    EXPECT_EQ(offset->text(), "+02:00");
    EXPECT_EQ(asked.back(), 120);
    EXPECT_EQ(d.UtcOffsetMinutes(), 120);
    EXPECT_EQ(time(), "passed Time: taken back to UTC from the instrument's clock (UTC+02:00)");

    struct Case {
        const char* typed;
        std::optional<int> minutes;
        const char* time;  // empty: not an offset
    };
    // The cases cover -3.5 hours as -210 minutes and +25 hours as out of range. "2:7" is refused,
    // while empty text is valid but means no offset. Spaces around 5:30 are trimmed to give 330.
    for (const Case& c : {
             Case{"-3.5", -210,
                  "passed Time: taken back to UTC from the instrument's clock "
                  "(UTC-03:30)"},
             Case{"+25", std::nullopt, ""},
             Case{"2:7", std::nullopt, ""},
             Case{"", std::nullopt, "passed Time: the instrument's clock, taken as UTC"},
             Case{" 5:30 ", 330,
                  "passed Time: taken back to UTC from the instrument's clock "
                  "(UTC+05:30)"},
         }) {
        SCOPED_TRACE(c.typed);
        offset->setText(QString::fromLatin1(c.typed));
        // A case with expected Time text is a valid offset; empty text marks one the dialog must
        // refuse with kInvalidUtcOffset.
        const bool good = *c.time != '\0';
        EXPECT_EQ(d.UtcOffsetMinutes(), c.minutes);
        EXPECT_EQ(error->isHidden(), good);
        EXPECT_EQ(file->isEnabled(), good);
        EXPECT_EQ(comm->isEnabled(), good);
        if (good)
            EXPECT_EQ(time(), c.time);
        else
            EXPECT_EQ(error->text(), kInvalidUtcOffset);
    }
    // Never planned or written with an offset that is not one.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::nullopt), 3);
    // The last valid entry, 330 minutes, is the offset in force when File accepts.
    file->click();
    EXPECT_EQ(d.Chosen(), FileCommentDialog::Target::File);
    EXPECT_EQ(d.UtcOffsetMinutes(), 330);
}

}  // namespace
}  // namespace vx
