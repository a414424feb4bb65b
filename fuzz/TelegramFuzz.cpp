// What a remote unit sends in a call: any bytes, split into lines, go to the
// telegram receiver (with the time limits run in between) and to the
// satellite link's line trackers, and a station block among them names
// the files of an LX560 download. Nothing may crash; the channel files stay
// in their folder and within the size limit of a telegram.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "data/FileSystem.h"
#include "link/PipeTransport.h"
#include "modem/IridiumLink.h"
#include "modem/Lx560Files.h"
#include "modem/TelegramReceiver.h"

namespace {

class NoMail final : public vx::MailClient {
  public:
    vx::MailResult Send(const vx::MailMessage& m) override {
        if (m.Body.size() > vx::TelegramReceiver::kMaxTelegramBytes + 70000)
            std::abort();
        return {true, ""};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vx::MemoryFileSystem files;
    vx::UseFileSystem(&files);
    files.Clear();
    vx::PipeFactory pipes;
    auto line = pipes.AddSerial(1);
    vx::VirtualWaiter w;
    vx::InstrumentPort comm{pipes, w, w.WallClock()};
    comm.SetPort(1);
    comm.Open();
    vx::InstrumentDialogue dlg{comm, w, w.WallClock()};
    vx::AppSettings settings;
    settings.FixBaud1 = false;
    settings.Lx560FilePath = "lx";
    settings.Smtp = "mail.example.org";
    vx::ModemControl control{comm, dlg, w, settings};
    NoMail mail;
    vx::TelegramReceiver rx{control, dlg, w, w.WallClock(), settings, &mail, nullptr};
    vx::IridiumLink iridium{comm, w, settings};
    iridium.Connection = [] { return true; };
    rx.Start();

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::deque<std::string> terminal;  // the same lines shown on a terminal
    std::size_t from = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r')
            continue;
        const std::string l(text.substr(from, i - from));
        from = i + 1;
        if (l == "~") {  // time passes: the limits of the call run out
            w.Sleep(130000);
            continue;
        }
        terminal.push_back(l);
        if (terminal.size() > 15)
            terminal.pop_front();
        rx.Line(l);
        iridium.ReceivedLine(l);
        iridium.DownloadLine(l);
        if (iridium.LinesPerAck() < 1 || iridium.LineCounter() < 0)
            std::abort();
    }
    rx.Stop();
    // A station block shown on the terminal names the download's files: one
    // name each, never a way out of the folder.
    if (const auto station = vx::FindStationBlock(terminal))
        for (int channel = 1; channel <= 2; ++channel) {
            const std::string name =
                vx::Lx560FileName(vx::Lx560NameParts{}, *station, channel, "20261213_120000");
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
                std::abort();
        }
    for (const std::string& path : rx.FilesWritten()) {
        if (path.rfind("lx/", 0) != 0 || path.find('/', 3) != std::string::npos ||
            path.find("..") != std::string::npos)
            std::abort();
    }
    for (const std::string& name : files.List("lx"))
        if (files.Get("lx/" + name)->size() > 2 * vx::TelegramReceiver::kMaxTelegramBytes + 70000)
            std::abort();
    line->TakeWritten();
    vx::UseFileSystem(nullptr);
    return 0;
}
