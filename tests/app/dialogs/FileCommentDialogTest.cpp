#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "DialogDriver.h"
#include "app/dialogs/FileCommentDialog.h"

namespace vx {
namespace {

using test::Child;

QRadioButton* Content(const QWidget& d, int i) {
    return Child<QGroupBox>(d, "rgContent")->findChildren<QRadioButton*>().at(i);
}

TEST(FileCommDlgTest, TheChooserItsContentAndItsButtons) {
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
    EXPECT_EQ(d.Content(), ProfileContent::All);
    Content(d, 0)->click();
    list->setCurrentRow(4);
    EXPECT_EQ(d.Content(), ProfileContent::Cast);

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
    FileCommentDialog d(3, true, link);
    EXPECT_EQ(Content(d, 0)->text(), "Up-cast");
    EXPECT_EQ(d.Content(), ProfileContent::All) << "stored format SSP";
    auto* comm = Child<QPushButton>(d, "btnComm");
    EXPECT_TRUE(comm->isEnabled());
    EXPECT_EQ(comm->text(), "192.0.2.20");
    comm->click();
    EXPECT_EQ(d.Chosen(), FileCommentDialog::Target::CommPort);
    FileCommentDialog outside(99, false, link);
    EXPECT_EQ(outside.Format(), 0);
}

}  // namespace
}  // namespace vx
