/*
 * Appends every received text to a file through the dialogue's text hook. The constructor wraps
 * the hook already installed and calls it before Text. The destructor puts the old hook back.
 * Start and Stop only open and close the stream, so Text does nothing while no file is open.
 */
#include "app/instrument/TextCapture.h"

#include <cerrno>
#include <cstring>

namespace vx {

TextCapture::TextCapture(InstrumentDialogue& dialogue)
    : dialogue_(dialogue), previous_(dialogue.Hooks.Text) {
    dialogue_.Hooks.Text = [this](std::string_view text) {
        if (previous_)
            previous_(text);
        Text(text);
    };
}

TextCapture::~TextCapture() {
    dialogue_.Hooks.Text = previous_;
}

bool TextCapture::Start(const std::string& path, std::string& error) {
    // Closes any running capture first; after a failed open, path_ stays empty.
    Stop();
    // Cleared so only a failure from this open adds a reason to the message.
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::app);
    if (!out_.is_open()) {
        error = "Cannot open " + path + " for writing" +
                (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    path_ = path;
    return true;
}

void TextCapture::Stop() {
    if (out_.is_open())
        out_.close();
    path_.clear();
}

void TextCapture::Text(std::string_view text) {
    if (!out_.is_open())
        return;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A capture is read while it grows (and must survive a crash).
    out_.flush();
}

}  // namespace vx
