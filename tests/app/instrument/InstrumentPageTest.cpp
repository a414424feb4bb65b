// The instrument page: the port's lamp and name, the terminal capture, and
// the buttons that start a download.
#include "app/instrument/InstrumentPage.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "InstrumentBench.h"
#include "app/instrument/LampWidget.h"
#include "app/instrument/TextCapture.h"

namespace vx {
namespace {

using test::InstrumentBench;

// Reads the file in binary mode so the "\r\n" line ends reach the comparisons unchanged.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(InstrumentPage, TheLampAndLabelFollowThePort) {
    InstrumentBench b;
    InstrumentPage page(b.Links(), false);
    b.w.Sleep(200);  // the pump looks at the port
    // The lamp is polled by hand after each sleep, so its colour matches the port state the pump
    // has just seen.
    page.Lamp()->Poll();
    EXPECT_EQ(page.Lamp()->Current(), Lamp::Green);
    EXPECT_EQ(page.PortLabel()->text(), "Inst: Com1");

    b.comm.Close();
    b.w.Sleep(200);
    page.Lamp()->Poll();
    EXPECT_EQ(page.Lamp()->Current(), Lamp::Red);

    // Once the IP link is chosen, the label is the bare address with no "Inst:" prefix;
    // RefreshPortLabel is called after the settings change.
    b.comm.SetIPaddress("10.0.0.7");
    b.comm.SetUseIP(true);
    page.RefreshPortLabel();
    EXPECT_EQ(page.PortLabel()->text(), "10.0.0.7");
}

TEST(InstrumentPage, OnlyTheDemoPortIsNamedByItsDevice) {
    InstrumentBench b;
    const DemoPort demo{255, QStringLiteral("/dev/pts/7")};
    struct Case {
        int port;
        bool ip;
        DemoPort demo;
        const char* label;
    };
    // Only port 255 with IP off and a DemoPort given is named by its device. An empty DemoPort
    // falls back to "Com255", and IP wins over the demo.
    const Case cases[] = {
        {255, false, demo, "Inst: /dev/pts/7 (demo)"},
        {3, false, demo, "Inst: Com3"},  // the user chose a real port
        {255, false, {}, "Inst: Com255"},
        {255, true, demo, "10.0.0.7"},
    };
    b.comm.SetIPaddress("10.0.0.7");
    for (const Case& c : cases) {
        b.comm.SetPort(static_cast<std::uint8_t>(c.port));
        b.comm.SetUseIP(c.ip);
        EXPECT_EQ(InstCommLabel(b.comm, c.demo).toStdString(), c.label);
    }
    // The page's label follows the demo port it is given.
    b.comm.SetPort(255);
    b.comm.SetUseIP(false);
    // Built before SetDemoPort, the page shows the plain port number until the demo port is handed
    // to it.
    InstrumentPage page(b.Links(), false);
    EXPECT_EQ(page.PortLabel()->text(), "Inst: Com255");
    page.SetDemoPort(demo);
    EXPECT_EQ(page.PortLabel()->text(), "Inst: /dev/pts/7 (demo)");
}

TEST(InstrumentPage, AuxiliaryPortLabels) {
    InstrumentBench b;
    // A second port on the bench's pipes and waiter, apart from b.comm, so the auxiliary label is
    // checked on its own.
    InstrumentPort aux{b.pipes, b.w, b.w.WallClock()};
    struct Case {
        int port;
        bool udp;
        const char* label;
    };
    // Port 0 reads as disabled, and UDP adds "/UDP" after the port name.
    const Case cases[] = {
        {0, false, "Aux: Disabled"}, {2, false, "Aux: Com2"}, {2, true, "Aux: Com2/UDP"}};
    for (const Case& c : cases) {
        aux.SetPort(static_cast<std::uint8_t>(c.port));
        aux.SetSendUDP(c.udp);
        EXPECT_EQ(AuxCommLabel(aux).toStdString(), c.label);
    }
}

TEST(InstrumentPage, SaveTextCapturesWhatTheInstrumentSends) {
    InstrumentBench b;
    std::string earlierHook;
    // The hook is installed before the page exists. The final check shows the page chains to it
    // rather than replacing it, so "not kept" still arrives here.
    b.dialogue.Hooks.Text = [&](std::string_view t) { earlierHook += t; };
    {
        InstrumentPage page(b.Links(), false);
        // saveName is what the recording prompter returns from the save dialog, and "save:Save
        // text" is its record of that prompt.
        b.prompter.saveName = b.Path("capture.txt");
        page.SaveTextButton()->click();
        EXPECT_TRUE(page.Capturing());
        EXPECT_TRUE(page.SaveTextButton()->isChecked());
        EXPECT_EQ(b.prompter.said, (std::vector<std::string>{"save:Save text"}));
        b.line->Send("Menu:\r\nN0001 T 1.0\r\n");
        // The sleep lets the pump deliver the sent line before capture is switched off.
        b.w.Sleep(200);
        page.SaveTextButton()->click();  // off again
        EXPECT_FALSE(page.Capturing());
        EXPECT_FALSE(page.SaveTextButton()->isChecked());
        b.line->Send("not kept\r\n");
        b.w.Sleep(200);
        EXPECT_EQ(Contents(b.Path("capture.txt")), "Menu:\r\nN0001 T 1.0\r\n");

        // A second capture into the same file adds to it.
        page.SaveTextButton()->click();
        b.line->Send("again\r\n");
        b.w.Sleep(200);
        EXPECT_EQ(Contents(b.Path("capture.txt")), "Menu:\r\nN0001 T 1.0\r\nagain\r\n");
    }
    // Whoever used the hook before still gets every text, also after the page.
    b.line->Send("after\r\n");
    b.w.Sleep(200);
    EXPECT_EQ(earlierHook, "Menu:\r\nN0001 T 1.0\r\nnot kept\r\nagain\r\nafter\r\n");
}

TEST(InstrumentPage, ACaptureFileThatCannotBeWrittenIsNamed) {
    InstrumentBench b;
    InstrumentPage page(b.Links(), false);
    const std::string path = b.Path("no-such-folder/capture.txt");
    b.prompter.saveName = path;
    page.SaveTextButton()->click();
    EXPECT_FALSE(page.Capturing());
    EXPECT_FALSE(page.SaveTextButton()->isChecked());
    // said holds the save prompt, then the error. rfind(prefix, 0) == 0 checks that the error
    // starts with the prefix.
    ASSERT_EQ(b.prompter.said.size(), 2u);
    EXPECT_EQ(b.prompter.said[1].rfind("error:Cannot open " + path + " for writing", 0), 0u)
        << b.prompter.said[1];

    // With a cancelled dialog, only the save prompt is added, so said grows from 2 to 3 and no
    // error follows.
    b.prompter.saveName.reset();  // the file dialog cancelled: nothing happens
    page.SaveTextButton()->click();
    EXPECT_FALSE(page.Capturing());
    EXPECT_EQ(b.prompter.said.size(), 3u);
}

TEST(InstrumentPage, DownloadButtonRunsTheDialogAndPassesTheFileOn) {
    InstrumentBench b;
    b.AttachSimulator(test::Casts(1, 10));
    b.prompter.saveName = b.Path("PAGE.VX8");
    InstrumentPage page(b.Links(), false);
    QSignalSpy saved(&page, &InstrumentPage::saved);
    InstrumentDownloadDialog* dlg = page.DownloadDialog();
    // The single-shot runs inside the dialog's loop started by click and waits, with a limit of
    // 600000, until the download stops, so that click can return.
    QTimer::singleShot(0, dlg, [&] { b.w.WaitFor([&] { return !dlg->Running(); }, 600000); });
    page.DownloadButton()->click();
    ASSERT_EQ(saved.count(), 1);
    // The file name is passed on without its extension: "PAGE.VX8" becomes "PAGE".
    EXPECT_EQ(saved.at(0).at(0).toString().toStdString(), b.Path("PAGE"));
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

}  // namespace
}  // namespace vx
